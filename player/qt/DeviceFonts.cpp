#include "qt/DeviceFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace swfqt {
namespace {

// Whether the advance of `c` alone is its glyph's advance, so that measuring it needs no text
// layout: a character of the alphabets up to Cyrillic and Armenian that is no mark, no control
// and no other form of another character (those the layout may draw with another glyph). The
// layout of a single character costs about 1 us, its glyph's advance 35 ns.
bool measuresAlone(char32_t c) {
    if (c < 0x20 || c >= 0x0590) return false;
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_NotAssigned:
            return false;
        default:
            return QChar::decompositionTag(c) == QChar::NoDecomposition;
    }
}

class QtFontMetrics : public swf::DeviceFontMetrics {
public:
    double advance(const swf::FontFace& face, char32_t c) const override {
        if (c == '\r' || c == '\n') return 0;
        Measured& m = metrics(face);
        if (const auto it = m.advances.find(c); it != m.advances.end()) return it->second;
        const double a = measuresAlone(c) ? m.metrics.horizontalAdvance(QChar(char16_t(c)))
                                          : m.metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
        if (m.advances.size() < kAdvancesPerFace) m.advances.emplace(c, a);
        return a;
    }
    double ascent(const swf::FontFace& face) const override {
        return metrics(face).metrics.ascent();
    }
    double descent(const swf::FontFace& face) const override {
        return metrics(face).metrics.descent();
    }
    std::vector<std::string> families() const override {
        std::vector<std::string> out;
        for (const QString& f : QFontDatabase::families()) out.push_back(f.toStdString());
        return out;
    }

private:
    // Fields are laid out again whenever their text changes: each character is measured once.
    static constexpr size_t kAdvancesPerFace = 4096;
    struct Measured {
        QFontMetricsF metrics;
        std::unordered_map<char32_t, double> advances;
    };

    Measured& metrics(const swf::FontFace& face) const {
        const auto key = std::make_tuple(face.family, face.bold, face.italic,
                                         static_cast<int>(std::lround(face.size)));
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_
                     .emplace(key, Measured{QFontMetricsF(deviceFont(face.family, face.bold,
                                                                     face.italic, face.size)),
                                            {}})
                     .first;
        return it->second;
    }
    mutable std::map<std::tuple<std::string, bool, bool, int>, Measured> cache_;
};

QString lookUpFamily(const std::string& name) {
    if (name == "_sans") return QStringLiteral("DejaVu Sans");
    if (name == "_serif") return QStringLiteral("DejaVu Serif");
    if (name == "_typewriter") return QStringLiteral("DejaVu Sans Mono");
    const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) return family;
    // Common names of other systems' fonts go to the free family of the same kind.
    const QString lower = family.toLower();
    if (lower.contains(QLatin1String("times")) || lower.contains(QLatin1String("georgia")))
        return QStringLiteral("DejaVu Serif");
    if (lower.contains(QLatin1String("courier")) || lower.contains(QLatin1String("mono")))
        return QStringLiteral("DejaVu Sans Mono");
    return QStringLiteral("DejaVu Sans");
}

}  // namespace

// Listing the system's families costs far more than drawing a line of text, and a movie names
// few fonts: each name is looked up once. Scripts and layout on the GUI thread and drawing on a
// thread of Qt's pool never run at once (the GUI thread waits while a frame is painted), so
// neither this table nor the metrics' cache needs a lock.
QString familyFor(const std::string& name) {
    static std::unordered_map<std::string, QString> known;
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, lookUpFamily(name)).first;
    return it->second;
}

QFont deviceFont(const std::string& name, bool bold, bool italic, double pixelSize) {
    QFont font(familyFor(name));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void installDeviceFontMetrics() {
    static std::once_flag once;
    std::call_once(once, [] { swf::setDeviceFontMetrics(std::make_shared<QtFontMetrics>()); });
}

}  // namespace swfqt
