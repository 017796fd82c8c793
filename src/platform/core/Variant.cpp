#include "platform/core/Variant.h"

#include <cmath>
#include <limits>

namespace core {

namespace {

const QDate kEpoch(1899, 12, 30);

std::int64_t roundToInt64HalfEven(double value)
{
    return static_cast<std::int64_t>(roundHalfEven(value, 0));
}

} // namespace

double dateSerial(const QDate& date)
{
    if (!date.isValid())
        return 0.0;
    return static_cast<double>(kEpoch.daysTo(date));
}

double dateSerial(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const double days = dateSerial(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction counts away from zero, as the stored dates do.
    return days < 0 ? days - fraction : days + fraction;
}

QDate dateFromSerial(double serial)
{
    const double whole = std::trunc(serial);
    return kEpoch.addDays(static_cast<qint64>(whole));
}

QDateTime dateTimeFromSerial(double serial)
{
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    const qint64 msecs = std::llround(fraction * 86400000.0);
    QDateTime result(dateFromSerial(whole), QTime(0, 0));
    return result.addMSecs(msecs);
}

Variant::Variant(const QDate& value) : Variant(value.isValid() ? Variant(DateValue{dateSerial(value)}) : null()) {}
Variant::Variant(const QDateTime& value) : Variant(value.isValid() ? Variant(DateValue{dateSerial(value)}) : null()) {}
Variant::Variant(const char* value) : Variant(QString::fromUtf8(value)) {}

Variant Variant::fromInt64(std::int64_t value)
{
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<std::int32_t>(value));
    return Variant(static_cast<double>(value));
}

bool Variant::isNumber() const
{
    switch (type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte:
    case VarType::Boolean:
        return true;
    default:
        return false;
    }
}

double Variant::toDouble(bool* ok) const
{
    bool good = true;
    double result = 0.0;
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null: break;
    case VarType::Integer: result = m_value.integer; break;
    case VarType::Long: result = m_value.longValue; break;
    case VarType::Single: result = m_value.single; break;
    case VarType::Double:
    case VarType::Date: result = m_value.real; break;
    case VarType::Currency: result = m_value.currency.toDouble(); break;
    case VarType::String: {
        const double d = m_value.text.trimmed().toDouble(&good);
        result = good ? d : 0.0;
        break;
    }
    case VarType::Boolean: result = m_value.boolean ? -1.0 : 0.0; break;
    case VarType::Byte: result = m_value.byte; break;
    case VarType::ByteArray: good = false; break;
    }
    if (ok)
        *ok = good;
    return result;
}

std::int64_t Variant::toInt64(bool* ok) const
{
    switch (type()) {
    case VarType::Long:
        if (ok)
            *ok = true;
        return m_value.longValue;
    case VarType::Integer:
        if (ok)
            *ok = true;
        return m_value.integer;
    default:
        break;
    }
    bool good = false;
    const double d = toDouble(&good);
    if (ok)
        *ok = good;
    return good ? roundToInt64HalfEven(d) : 0;
}

std::int32_t Variant::toLong(bool* ok) const
{
    bool good = false;
    const std::int64_t v = toInt64(&good);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        good = false;
    if (ok)
        *ok = good;
    return good ? static_cast<std::int32_t>(v) : 0;
}

bool Variant::toBool() const
{
    if (m_type == VarType::Boolean)
        return m_value.boolean;
    if (m_type == VarType::String) {
        const QString t = m_value.text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return toDouble() != 0.0;
}

Currency Variant::toCurrency(bool* ok) const
{
    if (m_type == VarType::Currency) {
        if (ok)
            *ok = true;
        return m_value.currency;
    }
    bool good = false;
    const double d = toDouble(&good);
    if (ok)
        *ok = good;
    return good ? Currency::fromDouble(d) : Currency();
}

double Variant::toDateSerial(bool* ok) const
{
    if (m_type == VarType::String) {
        for (const auto* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(m_value.text.trimmed(), QLatin1String(format));
            if (dt.isValid()) {
                if (ok)
                    *ok = true;
                return dateSerial(dt);
            }
        }
        if (ok)
            *ok = false;
        return 0.0;
    }
    return toDouble(ok);
}

QDate Variant::toDate() const
{
    if (isEmptyOrNull())
        return {};
    bool ok = false;
    const double serial = toDateSerial(&ok);
    return ok ? dateFromSerial(serial) : QDate();
}

QDateTime Variant::toDateTime() const
{
    if (isEmptyOrNull())
        return {};
    bool ok = false;
    const double serial = toDateSerial(&ok);
    return ok ? dateTimeFromSerial(serial) : QDateTime();
}

QByteArray Variant::toBytes() const
{
    if (m_type == VarType::ByteArray)
        return m_value.bytes;
    if (m_type == VarType::String)
        return m_value.text.toUtf8();
    return {};
}

QString Variant::toString() const
{
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null: return QString();
    case VarType::Integer: return QString::number(m_value.integer);
    case VarType::Long: return QString::number(m_value.longValue);
    case VarType::Single: return QString::number(static_cast<double>(m_value.single), 'g', 7);
    case VarType::Double: return QString::number(m_value.real, 'g', 15);
    case VarType::Currency: return m_value.currency.toPlainString();
    case VarType::Date: {
        const QDateTime dt = dateTimeFromSerial(m_value.real);
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case VarType::String: return m_value.text;
    case VarType::Boolean: return m_value.boolean ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Byte: return QString::number(m_value.byte);
    case VarType::ByteArray: return QString::fromLatin1(m_value.bytes);
    }
    return QString();
}

bool operator==(const Variant& a, const Variant& b)
{
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case VarType::Empty:
    case VarType::Null: return true;
    case VarType::Integer: return a.m_value.integer == b.m_value.integer;
    case VarType::Long: return a.m_value.longValue == b.m_value.longValue;
    case VarType::Single: return a.m_value.single == b.m_value.single;
    case VarType::Double:
    case VarType::Date: return a.m_value.real == b.m_value.real;
    case VarType::Currency: return a.m_value.currency == b.m_value.currency;
    case VarType::String: return a.m_value.text == b.m_value.text;
    case VarType::Boolean: return a.m_value.boolean == b.m_value.boolean;
    case VarType::Byte: return a.m_value.byte == b.m_value.byte;
    case VarType::ByteArray: return a.m_value.bytes == b.m_value.bytes;
    }
    return false;
}

bool Variant::sameValue(const Variant& other) const
{
    const VarType a = type();
    const VarType b = other.type();
    if (a == VarType::Null || b == VarType::Null)
        return false;
    if (a == VarType::Empty || b == VarType::Empty)
        return a == b;
    if (a == VarType::Currency && b == VarType::Currency)
        return toCurrency() == other.toCurrency();
    if (isNumber() && other.isNumber())
        return toDouble() == other.toDouble();
    if ((a == VarType::Date || isNumber()) && (b == VarType::Date || other.isNumber()))
        return toDouble() == other.toDouble();
    if (a == VarType::String && b == VarType::String)
        return m_value.text == other.m_value.text;
    if (a == VarType::ByteArray && b == VarType::ByteArray)
        return m_value.bytes == other.m_value.bytes;
    return false;
}

QString Variant::debugString() const
{
    static const char* const names[] = {"Empty", "Null", "Integer", "Long", "Single", "Double",
                                        "Currency", "Date", "String"};
    const int t = static_cast<int>(type());
    QString name;
    if (t >= 0 && t <= 8)
        name = QLatin1String(names[t]);
    else if (type() == VarType::Boolean)
        name = QStringLiteral("Boolean");
    else if (type() == VarType::Byte)
        name = QStringLiteral("Byte");
    else
        name = QStringLiteral("Byte()");
    return name + QLatin1Char('(') + toString() + QLatin1Char(')');
}

} // namespace core
