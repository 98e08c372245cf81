/*
 * Gathers the fonts and characters of the frame now shown, then paints a throwaway image with them
 * on a pool thread. Sampling runs a frame through a recording renderer and yields plain values, so
 * the later job needs no access to the player. The constructor hands those values to the job, and
 * a future carries its end back to the waiting side.
 */
#include "qt/PaintingWarmUp.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QThreadPool>

#include <tuple>

#include "qt/QPainterRenderer.h"
#include "render/DisplayListRenderer.h"

namespace swfqt {
namespace {

// A frame with more fonts than this is rare; the rest are matched when first drawn.
constexpr size_t kMostFonts = 16;
// Enough characters of each font for its common glyphs.
constexpr qsizetype kMostCharacters = 512;

class TextRecorder : public swf::Renderer {
public:
    std::vector<TextSample> texts;

    void clear(swf::Rgba) override {}
    bool collectsFontsOnly() const override { return true; }
    void drawText(const swf::DeviceText& text, const swf::Matrix& toDevice,
                  const swf::ColorTransform&) override {
        if (text.size <= 0 || text.text.empty()) return;
        const QFont font = deviceTextFont(text);
        QTransform t = deviceTextTransform(toDevice);
        // Drops the translation, so the same font at the same scale and turn gives one sample
        // wherever its texts stand.
        t.setMatrix(t.m11(), t.m12(), 0, t.m21(), t.m22(), 0, 0, 0, 1);
        const QString characters =
            QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size()));
        const auto key = [](const TextSample& s) {
            return std::tuple(s.family, s.bold, s.italic, s.underline, s.pixelSize,
                              s.transform.m11(), s.transform.m12(), s.transform.m21(),
                              s.transform.m22());
        };
        TextSample sample{font.family(),    font.bold(), font.italic(), font.underline(),
                          font.pixelSize(), t,           QString()};
        for (TextSample& known : texts)
            if (key(known) == key(sample)) {
                // The limit is tested before appending, so a sample holding 511 characters can
                // still take 512 more and end at 1023.
                if (known.text.size() < kMostCharacters)
                    known.text += characters.left(kMostCharacters);
                return;
            }
        // Reached only by a font not yet listed: with the list full, known fonts still gather
        // characters above.
        if (texts.size() == kMostFonts) return;
        sample.text = characters.left(kMostCharacters);
        texts.push_back(std::move(sample));
    }
};

void warmUp(const std::vector<TextSample>& texts) {
    QImage image(256, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // What every frame draws with, once each: antialiased paths filled with gradients, colour
    // and a turned bitmap, strokes, and clipping.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Smaller than the 256 by 64 image, so that the clip really cuts something off.
    painter.setClipRect(QRect(0, 0, 250, 60));
    QPainterPath path;
    path.addEllipse(QRectF(4, 4, 56, 40));
    QLinearGradient linear(0, 0, 64, 0);
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(1, Qt::blue);
    painter.fillPath(path, linear);
    QRadialGradient radial(QPointF(32, 24), 30);
    radial.setColorAt(0, Qt::white);
    radial.setColorAt(1, QColor(0, 0, 0, 128));
    // Steps of 60 keep the 56 wide ellipses apart: they start at x = 4, 64, 124 and 184, and the
    // last ends at 240, inside the clip.
    painter.fillPath(path.translated(60, 0), radial);
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(0, 128, 0, 200));
    QBrush textured(tile);
    textured.setTransform(QTransform().rotate(30).scale(1.5, 1.5));
    painter.fillPath(path.translated(120, 0), textured);
    painter.fillPath(path.translated(180, 0), QColor(10, 20, 30));
    QPen pen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(path, pen);
    for (const TextSample& sample : texts) {
        // A font of this thread's own: Qt's fonts are not to be shared between threads.
        QFont font(QString(sample.family.constData(), sample.family.size()));
        font.setPixelSize(sample.pixelSize);
        font.setBold(sample.bold);
        font.setItalic(sample.italic);
        font.setUnderline(sample.underline);
        painter.setTransform(sample.transform);
        painter.setFont(font);
        const double ascent = QFontMetricsF(font).ascent();
        for (const QString& line : sample.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            painter.drawText(QPointF(0, ascent), line);
    }
}

}  // namespace

std::vector<TextSample> sampleDeviceTexts(const swf::Player& player,
                                          const swf::Matrix& stageToDevice) {
    TextRecorder recorder;
    swf::renderFrame(player, recorder, stageToDevice);
    // A member is not moved from implicitly on return; without the move the list would be copied.
    return std::move(recorder.texts);
}

PaintingWarmUp::PaintingWarmUp(std::vector<TextSample> texts) : texts_(std::move(texts)) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool) return;
    // Shared because the job must be copyable and a promise is not. The job's own reference also
    // keeps the promise alive if the waiting side wakes and destroys this object before set_value
    // has returned.
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> done = promise->get_future();
    // Unlike start, tryStart does not queue the job when no thread is free.
    const bool started = pool->tryStart([this, promise] {
        try {
            warmUp(texts_);
        } catch (...) {
            // Only a head start: the frame does the same work itself if this fails.
        }
        // Reached after an exception too; otherwise wait would throw for a broken promise, even
        // from the destructor.
        promise->set_value();
    });
    // Left invalid when nothing started, which makes wait return at once.
    if (started) done_ = std::move(done);
}

PaintingWarmUp::~PaintingWarmUp() {
    wait();
}

void PaintingWarmUp::wait() {
    // Taking the result makes the future invalid, so the destructor's wait after an explicit one
    // does nothing.
    if (done_.valid()) done_.get();
}

}  // namespace swfqt
