/*
 * Draws a display object by what it turns out to be: a text field goes to drawTextField, static
 * text is filled run by run, and a morph is resolved at the object's ratio and drawn as a shape.
 * Static text is laid out on first use and the runs are kept in the text's own mutable cache, so
 * later draws only compare font pointers before filling.
 */
#include "render/CharacterRenderer.h"

#include <cmath>

#include "model/Morph.h"
#include "render/DisplayListRenderer.h"
#include "render/ShapeDrawing.h"
#include "render/TextFieldDrawing.h"
#include "stage/SpriteInstance.h"
#include "stage/TextField.h"

namespace swf {
namespace {

FillStyle solid(Rgba color) {
    FillStyle f;
    f.kind = FillStyle::Kind::Solid;
    f.color = color;
    return f;
}

// Laid out again only when an id names another font than the last layout used.
const std::vector<TextRun>& staticTextRuns(const StaticText& text, TimelineContext& context) {
    // Entry i answers for text.fontIds[i]. An id without a font gives nullptr, which also compares
    // equal on the next draw, so a missing font does not force a new layout every time.
    std::vector<const Font*> fonts;
    fonts.reserve(text.fontIds.size());
    for (uint16_t id : text.fontIds) {
        const Character* c = context.character(id);
        fonts.push_back(c ? c->font.get() : nullptr);
    }
    if (!text.cache || text.cache->fonts != fonts) {
        auto cache = std::make_shared<StaticText::Cache>();
        StaticTextLayout layout = layoutStaticText(text, [&](uint16_t id) -> const Font* {
            for (size_t i = 0; i < text.fontIds.size(); ++i)
                if (text.fontIds[i] == id) return fonts[i];
            return nullptr;
        });
        // Reported only when a layout is made, so a cached text does not repeat the message on
        // each draw.
        if (!layout.limitMessage.empty()) context.reportLimit(layout.limitMessage);
        cache->runs = std::move(layout.runs);
        // The fonts move out only after the layout, because the lookup above reads them by
        // reference.
        cache->fonts = std::move(fonts);
        text.cache = std::move(cache);
    }
    return text.cache->runs;
}

void drawStaticText(const DisplayObject& object, const StaticText& text, Renderer& r,
                    const Matrix& m, const ColorTransform& cx) {
    const Matrix toDevice = m * text.matrix;
    for (const TextRun& run : staticTextRuns(text, object.context()))
        r.fillPath(run.path, toDevice, solid(run.color), cx);
}

}  // namespace

void drawCharacter(const DisplayObject& object, Renderer& renderer, const Matrix& toDevice,
                   const ColorTransform& cx, bool maskMode, const Matrix& stageToDevice) {
    // Fields from the file and fields scripts make draw from what they hold now.
    if (const auto* field = dynamic_cast<const TextField*>(&object)) {
        drawTextField(*field, renderer, toDevice, cx, maskMode);
        return;
    }
    const Character* c = object.character();
    if (!c) return;
    if (c->text) drawStaticText(object, *c->text, renderer, toDevice, cx);
    if (c->morph)
        drawShape(*c->morph->at(object.ratio()), renderer, toDevice, cx, maskMode, stageToDevice,
                  object.context());
}

}  // namespace swf
