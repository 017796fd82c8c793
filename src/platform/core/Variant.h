#pragma once

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <cstring>
#include <new>

namespace core {

// The subtypes a value can have, with fixed numbers (stored and compared by code
// that switches on them).
enum class VarType : int {
    Empty = 0,
    Null = 1,
    Integer = 2,   // 16-bit
    Long = 3,      // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Boolean = 11,
    Byte = 17,
    ByteArray = 8209,
};

// A date as the database file keeps it: days since 30 December 1899, the
// fraction being the time of day. Comparing and sorting dates is comparing doubles.
struct DateValue {
    double serial = 0.0;
    friend bool operator==(const DateValue&, const DateValue&) = default;
};

double dateSerial(const QDate& date);
double dateSerial(const QDateTime& dateTime);
QDate dateFromSerial(double serial);
QDateTime dateTimeFromSerial(double serial);

// A tagged value in which Empty (never assigned) and Null (no data) differ.
// Conversions are those the stored data needs, each documented below, and
// are locale-neutral: text for display goes through the formatting functions.
//
// A result set holds millions of these, so the tag is read inline and only a
// text or bytes needs more than a plain copy; a value can be moved by copying
// its bytes, as Qt moves its own containers' elements.
class Variant {
public:
    Variant() noexcept {} // Empty
    ~Variant() { release(); }
    Variant(const Variant& other) { copyFrom(other); }
    Variant(Variant&& other) noexcept { relocateFrom(other); }
    Variant& operator=(const Variant& other)
    {
        // A text already held in the same memory is left as it is:
        // rows that repeat the row before are copied over each other often,
        // and counting the shared block up and down is most of the cost.
        if (this != &other && !holdsSameData(other)) {
            Variant copy(other);
            release();
            relocateFrom(copy);
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept
    {
        if (this != &other) {
            release();
            relocateFrom(other);
        }
        return *this;
    }

    static Variant null()
    {
        Variant v;
        v.m_type = VarType::Null;
        return v;
    }
    Variant(bool value) : m_type(VarType::Boolean) { m_value.boolean = value; }
    Variant(std::int16_t value) : m_type(VarType::Integer) { m_value.integer = value; }
    Variant(std::int32_t value) : m_type(VarType::Long) { m_value.longValue = value; }
    Variant(std::uint8_t value) : m_type(VarType::Byte) { m_value.byte = value; }
    Variant(float value) : m_type(VarType::Single) { m_value.single = value; }
    Variant(double value) : m_type(VarType::Double) { m_value.real = value; }
    Variant(Currency value) : m_type(VarType::Currency) { new (&m_value.currency) Currency(value); }
    Variant(DateValue value) : m_type(VarType::Date) { m_value.real = value.serial; }
    Variant(const QDate& value);
    Variant(const QDateTime& value);
    Variant(const QString& value) : m_type(VarType::String) { new (&m_value.text) QString(value); }
    Variant(QString&& value) : m_type(VarType::String) { new (&m_value.text) QString(std::move(value)); }
    Variant(const char* value);
    Variant(const QByteArray& bytes) : m_type(VarType::ByteArray) { new (&m_value.bytes) QByteArray(bytes); }

    // 64-bit integers arrive from the engine; they become Long when they fit, else Double.
    static Variant fromInt64(std::int64_t value);

    VarType type() const { return m_type; }
    bool isEmpty() const { return m_type == VarType::Empty; }
    bool isNull() const { return m_type == VarType::Null; }
    bool isEmptyOrNull() const { return isEmpty() || isNull(); }
    bool isString() const { return m_type == VarType::String; }
    bool isDate() const { return m_type == VarType::Date; }
    bool isBytes() const { return m_type == VarType::ByteArray; }
    // A number subtype: Integer, Long, Single, Double, Currency, Byte, Boolean.
    bool isNumber() const;

    // Conversions. Empty and Null give 0, false, empty text, an invalid date.
    // Text is parsed locale-neutrally ("12.5"); Booleans convert to -1 and 0.
    double toDouble(bool* ok = nullptr) const;
    std::int64_t toInt64(bool* ok = nullptr) const; // rounded half to even, as CLng
    std::int32_t toLong(bool* ok = nullptr) const;
    bool toBool() const;
    Currency toCurrency(bool* ok = nullptr) const;
    double toDateSerial(bool* ok = nullptr) const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;
    // Locale-neutral text: numbers with a dot, dates as yyyy-MM-dd[ hh:mm:ss],
    // Booleans as "True"/"False", bytes as Latin-1. Empty and Null give "".
    QString toString() const;

    // Same subtype and same value (Empty == Empty, Null == Null).
    friend bool operator==(const Variant& a, const Variant& b);
    // Value equality across numeric subtypes (1 == 1.0 == Currency 1); Null equals nothing.
    bool sameValue(const Variant& other) const;

    // Text for messages and debugging: the value and its subtype name.
    QString debugString() const;

private:
    union Payload {
        Payload() noexcept {}
        ~Payload() {}
        bool boolean;
        std::int16_t integer;
        std::int32_t longValue;
        std::uint8_t byte;
        float single;
        double real; // Double, and a Date's serial
        Currency currency;
        QString text;
        QByteArray bytes;
    };

    bool holdsSameData(const Variant& other) const noexcept
    {
        if (m_type != VarType::String || other.m_type != VarType::String)
            return false;
        const auto& a = m_value.text.data_ptr();
        const auto& b = other.m_value.text.data_ptr();
        return a.isSharedWith(b) && a.data() == b.data() && a.size == b.size;
    }
    void release() noexcept
    {
        if (m_type == VarType::String)
            m_value.text.~QString();
        else if (m_type == VarType::ByteArray)
            m_value.bytes.~QByteArray();
    }
    void copyFrom(const Variant& other)
    {
        if (other.m_type == VarType::String)
            new (&m_value.text) QString(other.m_value.text);
        else if (other.m_type == VarType::ByteArray)
            new (&m_value.bytes) QByteArray(other.m_value.bytes);
        else
            std::memcpy(static_cast<void*>(&m_value), static_cast<const void*>(&other.m_value), sizeof(double));
        m_type = other.m_type;
    }
    // Takes over the other's value, which is left Empty and owns nothing:
    // QString and QByteArray may be moved by their bytes.
    void relocateFrom(Variant& other) noexcept
    {
        std::memcpy(static_cast<void*>(&m_value), static_cast<const void*>(&other.m_value), sizeof m_value);
        m_type = other.m_type;
        other.m_type = VarType::Empty;
    }

    Payload m_value;
    VarType m_type = VarType::Empty;
};

} // namespace core

Q_DECLARE_TYPEINFO(core::Variant, Q_RELOCATABLE_TYPE);
