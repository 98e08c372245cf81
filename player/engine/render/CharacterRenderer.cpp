#include "render/CharacterRenderer.h"

#include <cmath>

#include "model/Morph.h"
#include "render/DisplayListRenderer.h"
#include "render/ShapeDrawing.h"
#include "render/TextLayout.h"
#include "stage/SpriteInstance.h"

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
        if (!layout.limitMessage.empty()) context.reportLimit(layout.limitMessage);
        cache->runs = std::move(layout.runs);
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

// The variable's value when a script has set one, else the initial text.
std::string fieldValue(const DisplayObject& object, const EditTextDef& field) {
    const TimelineContext& context = object.context();
    if (!field.variableName.empty() && context.textVariable && object.parent()) {
        if (auto value = context.textVariable(*object.parent(), field.variableName)) return *value;
    }
    return field.initialText;
}

EditTextDef::Cache& cacheFor(const EditTextDef& field) {
    if (!field.cache) {
        field.cache = std::make_shared<EditTextDef::Cache>();
        const Bounds& b = field.bounds;
        Path& frame = field.cache->frame;
        frame.moveTo({b.xMin, b.yMin});
        frame.lineTo({b.xMax, b.yMin});
        frame.lineTo({b.xMax, b.yMax});
        frame.lineTo({b.xMin, b.yMax});
        frame.close();
        // Matches no displayed text, so the first draw lays out. One character set by count: the
        // optimiser loses the bound of a copied literal here and warns about a vast overlap.
        field.cache->text.assign(1, '\x01');
    }
    return *field.cache;
}

void drawEditText(const DisplayObject& object, const EditTextDef& field, Renderer& r,
                  const Matrix& m, const ColorTransform& cx, bool maskMode) {
    EditTextDef::Cache& cache = cacheFor(field);
    if (maskMode) {
        r.fillPath(cache.frame, m, solid({}), cx);
        return;
    }
    if (field.border) {
        r.fillPath(cache.frame, m, solid({255, 255, 255, 255}), cx);
        Stroke s;
        s.color = {0, 0, 0, 255};
        s.join = JoinStyle::Miter;
        const double scale = std::sqrt(std::abs(m.determinant()));
        s.width = scale > 0 ? 1.0 / scale : 20;
        r.strokePath(cache.frame, m, s, cx);
    }
    const std::string text = displayedText(field, fieldValue(object, field));
    if (text.empty()) return;
    const Font* font = nullptr;
    if (const Character* c = object.context().character(field.fontId)) font = c->font.get();
    if (field.useOutlines && font && !font->glyphs.empty()) {
        if (cache.text != text) {
            cache.runs = layoutGlyphText(field, *font, text);
            cache.text = text;
        }
        r.beginMask();
        r.fillPath(cache.frame, m, solid({}), ColorTransform{});
        r.endMask();
        for (const TextRun& run : cache.runs) r.fillPath(run.path, m, solid(run.color), cx);
        r.popMask();
        return;
    }
    DeviceText t;
    t.fontName = font && !font->name.empty() ? font->name : "_sans";
    t.bold = font && font->bold;
    t.italic = font && font->italic;
    t.size = field.fontHeight;
    t.color = field.color;
    t.box = textBox(field);
    t.align = field.align;
    t.indent = field.indent;
    t.leading = field.leading;
    t.wordWrap = field.wordWrap;
    t.text = text;
    r.drawText(t, m, cx);
}

}  // namespace

void drawCharacter(const DisplayObject& object, Renderer& renderer, const Matrix& toDevice,
                   const ColorTransform& cx, bool maskMode, const Matrix& stageToDevice) {
    const Character* c = object.character();
    if (!c) return;
    if (c->text) drawStaticText(object, *c->text, renderer, toDevice, cx);
    if (c->editText) drawEditText(object, *c->editText, renderer, toDevice, cx, maskMode);
    if (c->morph)
        drawShape(*c->morph->at(object.ratio()), renderer, toDevice, cx, maskMode, stageToDevice,
                  object.context());
}

}  // namespace swf
