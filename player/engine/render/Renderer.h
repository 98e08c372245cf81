#pragma once
// What the engine draws with. The component implements it over its painting library; tests
// implement it to record calls. All geometry comes as paths in shape coordinates (twips) with the
// matrix that takes them to device pixels, so an implementation may cache its own form of each
// path under Path::id().
//
// Call order for one frame: clear, then fills and strokes back to front. When only part of the
// frame is drawn again, that order runs once for each rectangle of the part, after clipTo. A mask
// brackets its content: beginMask, the mask's own fills, endMask, the masked content, popMask.
// Masks nest.
#include "model/Geometry.h"
#include "model/Path.h"
#include "model/Styles.h"
#include "model/Text.h"
#include "model/Timeline.h"
#include "render/RedrawArea.h"

namespace swf {

// A stroke as the renderer should draw it: the width is in the path's own units and already
// accounts for no-scale flags and the one-pixel minimum.
struct Stroke {
    double width = 20;
    Rgba color;
    CapStyle startCap = CapStyle::Round;
    CapStyle endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3;
    const FillStyle* fill = nullptr;  // paint the stroke with this instead of `color`
};

// Only `clear` must be implemented; the other calls default to drawing nothing, so a renderer
// that cares about part of a frame (a recorder, a hit tester) implements just that part.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Only this device rectangle is drawn again until the next clipTo: nothing outside it may
    // change. A renderer that ignores it draws everything, which is correct too (and is how
    // offscreen images, drawn whole, work).
    virtual void clipTo(const PixelRect& /*rect*/) {}
    // Fills the whole drawing area.
    virtual void clear(Rgba color) = 0;
    // Fills `path` (already closed contours, with its fill rule) with `fill`. Every colour of the
    // fill goes through `cx` first.
    virtual void fillPath(const Path& path, const Matrix& toDevice, const FillStyle& fill,
                          const ColorTransform& cx);
    virtual void strokePath(const Path& path, const Matrix& toDevice, const Stroke& stroke,
                            const ColorTransform& cx);

    // Text in a font of the system's, laid out by the renderer within `text.box` (twips, taken to
    // the device by `toDevice`) and clipped to it. The colour goes through `cx` first.
    virtual void drawText(const DeviceText& /*text*/, const Matrix& /*toDevice*/,
                          const ColorTransform& /*cx*/) {}
    // A renderer that only collects which device fonts a frame uses (to make them ready before
    // the frame is drawn) gets each field's text as one DeviceText a format, boxed by the whole
    // field and not laid out: laying a field out takes the very fonts it is after.
    virtual bool collectsFontsOnly() const { return false; }

    // Between beginMask and endMask the fills describe a mask's shape (colours do not matter);
    // after endMask, drawing is clipped to it (and to any enclosing mask) until popMask.
    virtual void beginMask() {}
    virtual void endMask() {}
    virtual void popMask() {}

    // Room for compositing: content between beginLayer and endLayer is drawn as one group and
    // combined with what is below by `mode`. The default draws straight through.
    virtual void beginLayer(BlendMode /*mode*/) {}
    virtual void endLayer() {}
};

}  // namespace swf
