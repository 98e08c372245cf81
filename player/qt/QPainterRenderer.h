#pragma once
// The engine's Renderer drawn with QPainter: paths become QPainterPaths (kept in a cache that
// outlives one frame), fills become brushes with gradients in gradient space, masks become clip
// paths. Low quality draws without antialiasing, high quality with it.
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/Renderer.h"

namespace swfqt {

// Converted paths, and the brushes of fills drawn without a colour transform, by Path::id();
// keep one per movie view (dropped with its movie) so frames reuse the work. Paths are kept in
// shape coordinates: an object that moves, turns or scales reuses them, only the transform it is
// drawn with changes. Bounded in memory: past the budget it starts over, which also lets go of
// the paths of morph ratios and texts no longer shown.
class PathCache {
public:
    static constexpr size_t kDefaultBudget = size_t(32) << 20;
    explicit PathCache(size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    const QPainterPath& get(const swf::Path& path);
    QBrush brush(const swf::Path& path, const swf::FillStyle& fill, const swf::ColorTransform& cx);
    size_t size() const { return paths_.size(); }
    // What the kept paths and brushes take, roughly.
    size_t bytes() const { return bytes_; }

private:
    void makeRoom(size_t bytes);

    size_t budget_;
    size_t bytes_ = 0;
    std::unordered_map<uint64_t, QPainterPath> paths_;
    std::unordered_map<uint64_t, QBrush> brushes_;
};

class QPainterRenderer : public swf::Renderer {
public:
    enum class Quality { Low, High };

    // Draws into `area` of the painter's device. Without a cache, paths are converted per call.
    QPainterRenderer(QPainter& painter, QRect area, Quality quality, PathCache* cache = nullptr);
    ~QPainterRenderer() override;

    void clipTo(const swf::PixelRect& rect) override;
    void clear(swf::Rgba color) override;
    void fillPath(const swf::Path& path, const swf::Matrix& toDevice, const swf::FillStyle& fill,
                  const swf::ColorTransform& cx) override;
    void strokePath(const swf::Path& path, const swf::Matrix& toDevice, const swf::Stroke& stroke,
                    const swf::ColorTransform& cx) override;
    void drawText(const swf::DeviceText& text, const swf::Matrix& toDevice,
                  const swf::ColorTransform& cx) override;
    void beginMask() override;
    void endMask() override;
    void popMask() override;
    void beginLayer(swf::BlendMode mode) override;
    void endLayer() override;

private:
    const QPainterPath& pathFor(const swf::Path& path);
    void fillBitmap(const QPainterPath& path, const swf::Matrix& toDevice,
                    const swf::FillStyle& fill, const swf::ColorTransform& cx);
    // Fills the parts of `reach` (image coordinates) beyond `image` with its edge pixels, the way
    // a fill that does not repeat continues past its bitmap.
    void drawEdgesOut(const QImage& image, const QRectF& reach);
    // The composition mode drawing goes through under the blend modes now open.
    QPainter::CompositionMode currentComposition() const;

    // An open group: its content is drawn into `image` and combined with what is below at
    // endLayer. Kept where it is made: its painter points at its image.
    struct Group {
        QImage image;
        std::unique_ptr<QPainter> painter;
        QPainter* below = nullptr;
    };

    QPainter* painter_;  // the base painter, or the open group's
    QRect area_;
    PathCache* cache_;
    QPainterPath scratch_;
    bool definingMask_ = false;
    QPainterPath mask_;  // device coordinates
    int openMasks_ = 0;
    struct OpenBlend {
        swf::BlendMode mode;
        bool grouped;  // drawn into a group of its own
    };
    std::vector<OpenBlend> blends_;
    std::vector<std::unique_ptr<Group>> groups_;
};

// A brush for `fill` under `cx`, in the fill's own space (shape coordinates). Returns a brush
// with Qt::NoBrush style when the fill cannot be drawn (a bitmap this renderer does not have).
QBrush brushFor(const swf::FillStyle& fill, const swf::ColorTransform& cx);
// A tiling brush of the fill's bitmap in shape space; no brush without a bitmap.
QBrush bitmapBrush(const swf::FillStyle& fill, const swf::ColorTransform& cx);
QTransform toQTransform(const swf::Matrix& m);
// The font device text is drawn in, and the painter's transform for it: text is laid out in
// stage pixels, so that at one device pixel per stage pixel the font is used at its own size.
QFont deviceTextFont(const swf::DeviceText& text);
QTransform deviceTextTransform(const swf::Matrix& toDevice);

}  // namespace swfqt
