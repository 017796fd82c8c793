#pragma once

#include "platform/core/Variant.h"
#include "platform/report/ReportPage.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace report {

struct ReportControl;
struct ReportSection;
struct ReportLayout;

// Hands out the styles of a run's items: one per control (and per band
// background) for as long as it looks the same, a new one once a handler has
// changed it.
class ItemStyles {
public:
    // A control's style is compared with the control at every call, unless
    // the caller tells when the controls may change (a run: when a handler
    // runs): then only at the first call after such a change.
    void tellChanges() { m_toldChanges = true; }
    void controlsMayHaveChanged() { ++m_changes; }

    std::shared_ptr<const ItemStyle> control(const ReportControl& control, const QString& sectionName,
                                             SectionKind sectionKind, const QImage& picture);
    std::shared_ptr<const ItemStyle> background(const ReportSection& section);

    // Hands out the styles `from` gives the controls and bands of `fromLayout`
    // for those at the same places in `layout`, a copy of it: runs over copies
    // of one layout then share their styles, and whatever keeps something per
    // style (a painter's laid-out texts) keeps it once.
    void adopt(ItemStyles& from, const ReportLayout& fromLayout, const ReportLayout& layout, const QImage& picture);

    // The height a text takes in a box of the given width (twips), as
    // QFontMetricsF::boundingRect measures it. A run measures the same
    // descriptions, notes and captions over and over: each is measured once.
    double textHeight(const FontSpec& font, double width, int flags, const QString& text);

private:
    struct HeightKey {
        FontSpec font;
        double width;
        int flags;
        QString text;
        bool operator==(const HeightKey&) const = default;
    };
    friend size_t qHash(const HeightKey& k, size_t seed) { return qHashMulti(seed, k.font, k.width, k.flags, k.text); }

    struct Known {
        std::shared_ptr<const ItemStyle> style;
        quint64 checked = 0; // m_changes when last compared with its control
    };
    QHash<const void*, Known> m_controls;
    QHash<const void*, std::shared_ptr<const ItemStyle>> m_styles; // sections' backgrounds
    bool m_toldChanges = false;
    quint64 m_changes = 1;
    QHash<HeightKey, double> m_heights;
    QHash<FontSpec, QFontMetricsF> m_metrics;
};

// Appends the page items that draw one control, in twips from its band's
// top-left corner: what the paginator puts on a page and what the designer
// shows on its surface, so both draw a control the same way. text (and
// value) is what a text control shows; a picture without its own image shows
// reportPicture, and nothing when both are empty. With grow, a control that
// can grow takes the height its text needs. Returns the index of the
// control's text item in items, or -1 for a control without text.
int appendControlItems(std::vector<PageItem>& items, const ReportControl& control, const QString& sectionName,
                       SectionKind sectionKind, const QString& text, const core::Variant& value,
                       const QImage& reportPicture, bool grow, ItemStyles& styles);

} // namespace report
