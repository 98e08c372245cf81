#pragma once
// A whole movie read into memory: the container, the character dictionary and the main timeline.
// Immutable once read; shared by the display list, the renderer walk and the interpreter.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Bitmap.h"
#include "model/MovieFile.h"
#include "model/Shape.h"
#include "model/Timeline.h"

namespace swf {

struct ButtonDef;
struct Font;
struct StaticText;
struct EditTextDef;
class EncodedBitmap;
struct MorphShape;
struct SoundDef;

struct Character {
    enum class Kind : uint8_t { Shape, Sprite, Other, Button };
    Kind kind = Kind::Other;
    uint16_t id = 0;
    uint16_t tagCode = 0;  // the defining tag, for characters this engine does not draw yet
    std::shared_ptr<const Shape> shape;
    std::shared_ptr<const TimelineDef> sprite;
    std::shared_ptr<const ButtonDef> button;
    // Drawn as Kind::Other; at most one of these is set.
    std::shared_ptr<const Font> font{};
    std::shared_ptr<const StaticText> text{};
    std::shared_ptr<const EditTextDef> editText{};
    std::shared_ptr<const EncodedBitmap> bitmap{};
    std::shared_ptr<const MorphShape> morph{};
    std::shared_ptr<const SoundDef> sound{};
};

// What a ScriptLimits tag asks of the script machine.
struct ScriptLimits {
    uint16_t maxRecursionDepth = 256;
    uint16_t timeoutSeconds = 15;
};

class Movie {
public:
    // Reads the tags of a parsed file. A file damaged after its first frame reads up to the
    // damage (see `damage`); one damaged before any frame is complete throws MovieError.
    static std::shared_ptr<const Movie> read(MovieFile file);

    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    const MovieFile& file() const { return file_; }
    uint8_t version() const { return file_.version; }
    Rgba background() const { return background_; }
    const TimelineDef& root() const { return root_; }
    // The character `id` names once the main timeline has reached `frame` (0-based): the last
    // definition read up to the end of that frame, or null when a FreeCharacter came after it.
    // An id not defined by then names its first definition further on, so a character may be
    // defined after what uses it. Ids are bound when they are used, never when they are read.
    const Character* character(uint16_t id, int frame = 0) const;
    // Whether some id is defined again or freed, so that it names different characters at
    // different frames. Looks at every id: ask once.
    bool redefinesCharacters() const;
    // Ids with at least one definition.
    size_t characterCount() const { return dictionary_.size(); }
    // Export names (ExportAssets) to character ids.
    const std::map<std::string, uint16_t>& exports() const { return exports_; }
    // True when the file declares scripts for the newer engine: its actions are not to be run.
    bool usesNewerScriptEngine() const { return newerScriptEngine_; }
    // The movie's ScriptLimits tag, when it has one.
    const std::optional<ScriptLimits>& scriptLimits() const { return scriptLimits_; }
    // The account the movie's decoded bitmaps are counted in, and those its scripts make.
    const std::shared_ptr<BitmapMemory>& bitmapMemory() const { return bitmapMemory_; }
    // Why reading stopped early, naming the tag and offset; empty when the file read to its end.
    const std::string& damage() const { return damage_; }

private:
    explicit Movie(MovieFile file) : file_(std::move(file)) {}
    friend class MovieReader;

    MovieFile file_;
    Rgba background_{255, 255, 255, 255};
    TimelineDef root_;
    // A definition of an id, or (without a character) a FreeCharacter of it, with the main
    // timeline's frame it was read in; each id's entries in file order.
    struct DictionaryEntry {
        int frame = 0;
        std::optional<Character> character;
    };
    std::unordered_map<uint16_t, std::vector<DictionaryEntry>> dictionary_;
    std::map<std::string, uint16_t> exports_;
    bool newerScriptEngine_ = false;
    std::optional<ScriptLimits> scriptLimits_;
    std::shared_ptr<BitmapMemory> bitmapMemory_ = std::make_shared<BitmapMemory>();
    std::string damage_;
};

// A readable name for a tag code, for messages ("PlaceObject2", "tag 250").
std::string tagName(uint16_t code);

}  // namespace swf
