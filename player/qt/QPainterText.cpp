// Device text for the QPainter renderer: the file's font name mapped to a font of the system's,
// lines broken at spaces to the box width, aligned, and clipped to the box.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "qt/QPainterRenderer.h"

namespace swfqt {
namespace {

// Text is laid out in stage pixels (twips / 20), so that at one device pixel per stage pixel
// the font is used at its own size.
constexpr double kTwipsPerPixel = 20.0;

QString lookUpFamily(const std::string& name) {
    if (name == "_sans") return QStringLiteral("DejaVu Sans");
    if (name == "_serif") return QStringLiteral("DejaVu Serif");
    if (name == "_typewriter") return QStringLiteral("DejaVu Sans Mono");
    const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) return family;
    return QStringLiteral("DejaVu Sans");
}

// Listing the system's families costs far more than drawing a line of text, and a movie names
// few fonts: each name is looked up once. Drawing happens on the GUI thread only.
QString familyFor(const std::string& name) {
    static std::unordered_map<std::string, QString> known;
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, lookUpFamily(name)).first;
    return it->second;
}

// Greedy breaking at spaces; a word wider than the whole line breaks between characters.
QStringList wrapParagraph(const QString& paragraph, const QFontMetricsF& fm, double width,
                          double indent) {
    QStringList lines;
    QString line;
    auto room = [&] { return lines.isEmpty() ? width - indent : width; };
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || fm.horizontalAdvance(candidate) <= room()) {
            line = candidate;
        } else {
            lines.append(line);
            line = word;
        }
        while (line.size() > 1 && fm.horizontalAdvance(line) > room()) {
            qsizetype fit = 1;
            while (fit < line.size() && fm.horizontalAdvance(line.left(fit + 1)) <= room()) ++fit;
            lines.append(line.left(fit));
            line = line.mid(fit);
        }
    }
    lines.append(line);
    return lines;
}

}  // namespace

void QPainterRenderer::drawText(const swf::DeviceText& text, const swf::Matrix& toDevice,
                                const swf::ColorTransform& cx) {
    if (definingMask_ || text.size <= 0 || text.box.empty) return;
    QFont font(familyFor(text.fontName));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.size / kTwipsPerPixel))));
    font.setBold(text.bold);
    font.setItalic(text.italic);
    const QFontMetricsF fm(font);
    const QRectF box(text.box.xMin / kTwipsPerPixel, text.box.yMin / kTwipsPerPixel,
                     text.box.width() / kTwipsPerPixel, text.box.height() / kTwipsPerPixel);
    const double gutter = 2.0;
    painter_->save();
    painter_->setTransform(
        toQTransform(toDevice * swf::Matrix::scaling(kTwipsPerPixel, kTwipsPerPixel)));
    painter_->setClipRect(box.adjusted(-gutter, -gutter, gutter, gutter), Qt::IntersectClip);
    painter_->setFont(font);
    const swf::Rgba c = cx.apply(text.color);
    painter_->setPen(QColor(c.r, c.g, c.b, c.a));
    const double lineHeight = fm.ascent() + fm.descent() + text.leading / kTwipsPerPixel;
    double baseline = box.top() + fm.ascent();
    const QString all =
        QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size()));
    for (const QString& paragraph : all.split(QLatin1Char('\n'))) {
        const double indent = text.indent / kTwipsPerPixel;
        const QStringList lines = text.wordWrap ? wrapParagraph(paragraph, fm, box.width(), indent)
                                                : QStringList{paragraph};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const double width = fm.horizontalAdvance(lines[i].trimmed());
            double x = box.left() + (i == 0 ? indent : 0);
            if (text.align == swf::TextAlign::Right) x = box.right() - width;
            if (text.align == swf::TextAlign::Center) x = box.left() + (box.width() - width) / 2;
            painter_->drawText(QPointF(x, baseline), lines[i]);
            baseline += lineHeight;
            if (baseline - fm.ascent() > box.bottom() + gutter) break;
        }
        if (baseline - fm.ascent() > box.bottom() + gutter) break;
    }
    painter_->restore();
}

}  // namespace swfqt
