// Device text for the QPainter renderer: the file's font name mapped to a font of the system's
// (DeviceFonts.h), lines broken at spaces to the box width, aligned, and clipped to the box.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "qt/DeviceFonts.h"
#include "qt/QPainterRenderer.h"

namespace swfqt {
namespace {

// Text is laid out in stage pixels (twips / 20), so that at one device pixel per stage pixel
// the font is used at its own size.
constexpr double kTwipsPerPixel = 20.0;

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

QFont deviceTextFont(const swf::DeviceText& text) {
    QFont font = deviceFont(text.fontName, text.bold, text.italic, text.size / kTwipsPerPixel);
    font.setUnderline(text.underline);
    return font;
}

QTransform deviceTextTransform(const swf::Matrix& toDevice) {
    return toQTransform(toDevice * swf::Matrix::scaling(kTwipsPerPixel, kTwipsPerPixel));
}

void QPainterRenderer::drawText(const swf::DeviceText& text, const swf::Matrix& toDevice,
                                const swf::ColorTransform& cx) {
    if (definingMask_ || text.size <= 0 || text.box.empty) return;
    const QFont font = deviceTextFont(text);
    const QFontMetricsF fm(font);
    const QRectF box(text.box.xMin / kTwipsPerPixel, text.box.yMin / kTwipsPerPixel,
                     text.box.width() / kTwipsPerPixel, text.box.height() / kTwipsPerPixel);
    const double gutter = 2.0;
    painter_->save();
    painter_->setTransform(deviceTextTransform(toDevice));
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
