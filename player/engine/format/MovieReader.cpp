// Reads the tag stream of a movie into the Movie model: definitions into the dictionary, control
// tags into the frames of the main timeline and of each sprite.
#include <iostream>
#include <string>

#include "format/ButtonReader.h"
#include "format/ControlTags.h"
#include "format/MediaReader.h"
#include "format/ReadBudget.h"
#include "format/ShapeReader.h"
#include "format/SoundReader.h"
#include "format/TagStream.h"
#include "model/Limits.h"
#include "model/Movie.h"
#include "model/MovieError.h"

namespace swf {
namespace {

// Definition tags are not expected inside sprites at all; a few levels of them are accepted,
// deeper nesting is damage rather than a reason to recurse without end.
constexpr int kMaxSpriteNesting = 4;

enum TagCode : uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kFreeCharacter = 3,
    kPlaceObject = 4,
    kRemoveObject = 5,
    kSetBackgroundColor = 9,
    kDefineButton = 7,
    kDoAction = 12,
    kDefineButtonCxform = 23,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineButton2 = 34,
    kDefineSprite = 39,
    kFrameLabel = 43,
    kExportAssets = 56,
    kDoInitAction = 59,
    kScriptLimits = 65,
    kFileAttributes = 69,
    kPlaceObject3 = 70,
    kDefineShape4 = 83,
    kDefineSound = 14,
    kStartSound = 15,
    kDefineButtonSound = 17,
    kSoundStreamHead = 18,
    kSoundStreamBlock = 19,
    kSoundStreamHead2 = 45,
    kStartSound2 = 89,
    kDoAbcUnnamed = 72,
    kSymbolClass = 76,
    kDoAbc = 82
};

// Asked only after the switch in readTag and MediaReader::handles have passed on a code, so in
// practice it decides for 60, 90 and 91. Those are entered in the dictionary by id and tag code,
// without content.
bool isOtherDefinition(uint16_t code) {
    switch (code) {
        case 6:
        case 7:
        case 10:
        case 11:
        case 20:
        case 21:
        case 33:
        case 34:
        case 35:
        case 36:
        case 37:
        case 46:
        case 48:
        case 60:
        case 75:
        case 84:
        case 90:
        case 91:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Fills one Movie in a single pass over its tags and is then thrown away. Frames, dictionary and
// damage text go straight into the movie; the members here are what is needed only during reading,
// such as the buttons that may still change.
class MovieReader {
public:
    // Members are built in the order they are declared, so budget_ already exists when media_
    // stores a reference to it.
    explicit MovieReader(Movie& movie) : movie_(movie), media_(budget_, movie.bitmapMemory_) {}

    // Reads the main timeline and decides what an early stop means. Damage is recorded in damage_
    // and the frames completed before it are kept; it becomes an exception only if there are none.
    void readMain() {
        const auto& body = movie_.file_.body;
        // The tags start at tagsOffset in the body, which itself starts at file offset 8, so
        // adding both makes reported offsets match the file.
        TagStream stream(std::span<const uint8_t>(body).subspan(movie_.file_.tagsOffset),
                         8 + movie_.file_.tagsOffset);
        movie_.root_.declaredFrameCount = movie_.file_.frameCount;
        // Cut at the length limit, the movie most likely breaks off in the middle of a tag:
        // unless another limit stopped it first, the length limit is the cause.
        bool cutAtLengthLimit = movie_.file_.overLimit && !movie_.file_.truncated;
        try {
            readTimeline(stream, movie_.root_, 0);
            // A missing End tag alone is not damage: it is reported only when the file is also
            // known to be cut short.
            if (!reachedEnd_ && movie_.file_.truncated)
                movie_.damage_ =
                    "the file is cut short after offset " + std::to_string(8 + body.size());
        } catch (const LimitError& e) {
            // This limit stopped the reading before the length did, so the flag is cleared to keep
            // its message from being replaced below.
            movie_.damage_ = e.what();
            cutAtLengthLimit = false;
        } catch (const MovieError& e) {
            movie_.damage_ = e.what();
        }
        // The general cause leads and the error it set off, if there was one, follows in brackets.
        // Shifting right by 20 turns bytes into MiB.
        if (!reachedEnd_ && cutAtLengthLimit)
            movie_.damage_ = "the movie is longer than the limit of " +
                             std::to_string(limits::kMovieBytes >> 20) + " MiB" +
                             (movie_.damage_.empty() ? "" : " (" + movie_.damage_ + ")");
        // A movie that was read always has at least one frame: with no damage, an empty timeline
        // gets a blank one.
        if (movie_.root_.frames.empty()) {
            if (!movie_.damage_.empty()) throw MovieError(movie_.damage_);
            movie_.root_.frames.emplace_back();
        }
    }

private:
    // Reads tags up to End into `timeline`. Frames are kept only once their ShowFrame is read.
    void readTimeline(TagStream& stream, TimelineDef& timeline, int nesting) {
        // Collects what the tags add until ShowFrame moves it into the timeline. Whatever is left
        // here at End, or when an error is thrown, is dropped.
        FrameDef frame;
        bool ended = false;
        while (!stream.atEnd()) {
            const TagHeader tag = stream.next();
            // Tags inside sprites draw on the same budget as those of the main timeline. The call
            // stands outside the try, so its error does not get this tag's name put in front.
            budget_.addTag();
            if (tag.code == kEnd) {
                ended = true;
                break;
            }
            if (tag.code == kShowFrame) {
                timeline.frames.push_back(std::move(frame));
                // A moved-from frame has no dependable contents, so it is replaced before the next
                // tags are added.
                frame = FrameDef{};
                continue;
            }
            try {
                readTag(tag, timeline, frame, nesting);
            } catch (const MovieError& e) {
                // Each level adds its own tag in front, so an error inside a sprite reads like
                // "DefineSprite tag at offset 100: PlaceObject2 tag at offset 120: ...".
                throw MovieError(tagName(tag.code) + " tag at offset " +
                                 std::to_string(tag.fileOffset) + ": " + e.what());
            }
        }
        // Only the End of the main timeline counts; the End of a sprite must not pass for it. If
        // an error is thrown, this is not reached and the flag stays false.
        if (nesting == 0) reachedEnd_ = ended;
    }

    // Sorts one tag into the frame being built, the timeline, or the movie as a whole. An error
    // thrown here ends the reading of the movie, except for media tags, whose errors MediaReader
    // handles itself, and shapes that exceed a limit.
    void readTag(const TagHeader& tag, TimelineDef& timeline, FrameDef& frame, int nesting) {
        BitReader r(tag.body, tag.bodyFileOffset);
        const uint8_t version = movie_.file_.version;
        switch (tag.code) {
            case kPlaceObject:
            case kPlaceObject2:
            case kPlaceObject3: {
                const int v = tag.code == kPlaceObject ? 1 : tag.code == kPlaceObject2 ? 2 : 3;
                PlaceObject p = readPlaceObject(r, v, version);
                // A sprite that places itself would contain itself without end. Id 0 is left out
                // of the check, as it does not mark a sprite here.
                if (timeline.id != 0 && p.characterId == timeline.id)
                    throw MovieError("sprite " + std::to_string(timeline.id) + " places itself");
                frame.displayTags.emplace_back(std::move(p));
                break;
            }
            case kRemoveObject:
            case kRemoveObject2:
                frame.displayTags.emplace_back(
                    readRemoveObject(r, tag.code == kRemoveObject ? 1 : 2));
                break;
            case kDoAction:
                frame.actions.push_back({tag.body, tag.bodyFileOffset});
                break;
            case kDoInitAction: {
                const uint16_t sprite = r.u16();
                // The sprite id has already taken two bytes, so the script is what remains and its
                // file offset lies two further on.
                frame.initActions.push_back(
                    {sprite, r.take(r.remaining()), tag.bodyFileOffset + 2});
                break;
            }
            case kFrameLabel:
                frame.labels.push_back(r.string());
                break;
            case kSetBackgroundColor:
                // Belongs to the movie, not the frame, so the last such tag read decides.
                movie_.background_ = readRgb(r);
                break;
            case kFileAttributes:
                // Only bit 3 of the first byte matters: 0x09 sets the flag, 0x01 clears it. An
                // empty tag leaves it as it was.
                if (!tag.body.empty()) movie_.newerScriptEngine_ = tag.body[0] & 0x08;
                break;
            case kScriptLimits: {
                ScriptLimits limits;
                limits.maxRecursionDepth = r.u16();
                limits.timeoutSeconds = r.u16();
                movie_.scriptLimits_ = limits;
                break;
            }
            case kDoAbc:
            case kDoAbcUnnamed:
            case kSymbolClass:
                readScriptBlockTag(tag, r, frame);
                break;
            case kExportAssets: {
                const uint16_t count = r.u16();
                for (uint16_t i = 0; i < count; ++i) {
                    // Read into a variable first because the order in which function arguments are
                    // evaluated is not fixed, and in the file the id comes before the name.
                    const uint16_t id = r.u16();
                    movie_.exports_.emplace(r.string(), id);
                }
                break;
            }
            case kDefineShape:
            case kDefineShape2:
            case kDefineShape3:
            case kDefineShape4: {
                const int v = tag.code == kDefineShape    ? 1
                              : tag.code == kDefineShape2 ? 2
                              : tag.code == kDefineShape3 ? 3
                                                          : 4;
                std::shared_ptr<Shape> shape;
                // Only a LimitError is dealt with here. Other errors from a damaged shape leave
                // readTag and end the reading.
                try {
                    shape = std::make_shared<Shape>(readShape(r, v));
                    budget_.addEdges(segmentCount(*shape));
                } catch (const LimitError& e) {
                    // Well-formed but too costly: this shape is left out, the movie reads on.
                    std::cerr << "swf: " << tagName(tag.code) << " at offset " << tag.fileOffset
                              << " skipped: " << e.what() << '\n';
                    break;
                }
                // The three pointers are shape, sprite and button, in that order; a character sets
                // the one that fits its kind.
                Character c{Character::Kind::Shape, shape->id, tag.code, shape, nullptr, nullptr};
                define(c);
                break;
            }
            case kDefineSprite: {
                // The main timeline is level 0, so sprites may sit four deep and the fifth is
                // refused.
                if (nesting >= kMaxSpriteNesting) throw MovieError("sprites nested too deeply");
                auto sprite = std::make_shared<TimelineDef>();
                sprite->id = r.u16();
                sprite->declaredFrameCount = r.u16();
                // Skips the id and frame count just read, two bytes each, so the inner stream
                // starts at the sprite's first tag.
                TagStream inner(tag.body.subspan(4), tag.bodyFileOffset + 4);
                // Runs before the sprite is defined, so definitions inside it enter the dictionary
                // ahead of the sprite itself.
                readTimeline(inner, *sprite, nesting + 1);
                // Gives a sprite at least one frame, as readMain does for the main timeline.
                if (sprite->frames.empty()) sprite->frames.emplace_back();
                define({Character::Kind::Sprite, sprite->id, tag.code, nullptr, sprite, nullptr});
                break;
            }
            case kDefineButton:
            case kDefineButton2:
            case kDefineButtonCxform:
            case kDefineButtonSound:
                readButtonTag(tag.code, r);
                break;
            case kFreeCharacter:
                freeCharacter(r.u16());
                break;
            case kDefineSound: {
                auto sound = std::make_shared<SoundDef>(readDefineSound(r));
                Character c{Character::Kind::Other, sound->id, tag.code, {}, {}, {}};
                c.sound = std::move(sound);
                define(std::move(c));
                break;
            }
            case kStartSound:
                frame.sounds.push_back(readStartSound(r));
                break;
            case kStartSound2:
                frame.sounds.push_back(readStartSound2(r));
                break;
            case kSoundStreamHead:
            case kSoundStreamHead2:
                // The head describes the stream of the whole timeline, while the blocks belong to
                // single frames; a second block in one frame replaces the first.
                timeline.streamHead = readStreamHead(r);
                break;
            case kSoundStreamBlock:
                frame.streamBlock = tag.body;
                break;
            default:
                // MediaReader is asked first because isOtherDefinition lists many of the same
                // codes and would enter them without their content. An empty result adds nothing
                // to the dictionary.
                if (MediaReader::handles(tag.code)) {
                    if (auto c = media_.read(tag, version)) define(std::move(*c));
                } else if (isOtherDefinition(tag.code)) {
                    // A shorter body has no room for an id, so the tag is ignored rather than
                    // stopping the movie.
                    if (tag.body.size() >= 2)
                        define({Character::Kind::Other, r.u16(), tag.code, {}, {}, {}});
                } else {
                    // Tags with no handler stay with their frame as raw bytes, so nothing is lost
                    // and their position is still known.
                    frame.otherTags.push_back({tag.code, tag.body, tag.bodyFileOffset});
                }
                break;
        }
    }

    // The older DoABC code carries bare ABC bytes: flags 0, no name.
    static void readScriptBlockTag(const TagHeader& tag, BitReader& r, FrameDef& frame) {
        if (tag.code == kSymbolClass) {
            const uint16_t count = r.u16();
            for (uint16_t i = 0; i < count; ++i) {
                const uint16_t id = r.u16();
                frame.symbolBindings.push_back({id, r.string()});
            }
            return;
        }
        AbcBlock block;
        if (tag.code == kDoAbc) {
            block.flags = r.u32();
            block.name = r.string();
        }
        // Taken after the flags and name but before the bytes, so it is the file offset of the ABC
        // data itself.
        block.fileOffset = r.fileOffset();
        block.bytes = r.take(r.remaining());
        frame.abcBlocks.push_back(std::move(block));
    }

    // Colour transforms and sounds change the latest button with their id in place and define
    // nothing new; if no such button has been read, they are ignored.
    void readButtonTag(uint16_t code, BitReader& r) {
        if (code == kDefineButtonCxform || code == kDefineButtonSound) {
            auto it = buttons_.find(r.u16());
            if (it == buttons_.end()) return;
            if (code == kDefineButtonCxform)
                applyButtonCxform(r, *it->second);
            else
                readButtonSounds(r, *it->second);
            return;
        }
        auto button = std::make_shared<ButtonDef>(readButton(r, code == kDefineButton ? 1 : 2));
        // The map and the dictionary share the object, so changes made by later tags reach the
        // character already defined.
        buttons_.insert_or_assign(button->id, button);
        define({Character::Kind::Button, button->id, code, nullptr, nullptr, button});
    }

    // A later definition of an id replaces the earlier one from its frame on; what uses the id
    // binds when it is drawn or placed (Movie::character).
    void define(Character c) {
        // The id is copied out first because c is moved into the entry.
        const uint16_t id = c.id;
        // Entries are added in reading order and the frame number never goes down, which is what
        // lets Movie::character search from the back.
        movie_.dictionary_[id].push_back({currentMainFrame(), std::move(c)});
    }
    // Adds an empty entry instead of removing the old ones, so earlier frames still find the
    // character. An id that was never defined is ignored.
    void freeCharacter(uint16_t id) {
        auto it = movie_.dictionary_.find(id);
        if (it != movie_.dictionary_.end())
            it->second.push_back({currentMainFrame(), std::nullopt});
    }
    // Definitions inside a sprite count in the main timeline's frame that holds the sprite.
    int currentMainFrame() const { return static_cast<int>(movie_.root_.frames.size()); }

    Movie& movie_;
    // True once the main timeline's End tag is read; readMain uses it to tell a finished movie
    // from one that stopped early.
    bool reachedEnd_ = false;
    // One budget for the whole movie, shared with media_, so it has to stay declared above it.
    ReadBudget budget_;
    // Buttons stay writable while the file is read, for DefineButtonCxform.
    std::map<uint16_t, std::shared_ptr<ButtonDef>> buttons_;
    MediaReader media_;
};

std::shared_ptr<const Movie> Movie::read(MovieFile file) {
    std::shared_ptr<Movie> movie(new Movie(std::move(file)));
    // The reader is gone after this statement, and with it the writable handles to buttons and
    // fonts; callers get the movie as const.
    MovieReader(*movie).readMain();
    return movie;
}

// Finds what an id means at a frame by taking the latest entry not after it. With A defined at
// frame 0, B at 5 and the id freed at 8, frame 6 gives B and frame 9 gives null. The pointer
// refers into the movie and must not outlive it.
const Character* Movie::character(uint16_t id, int frame) const {
    auto it = dictionary_.find(id);
    if (it == dictionary_.end()) return nullptr;
    const std::vector<DictionaryEntry>& entries = it->second;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (e->frame <= frame) return e->character ? &*e->character : nullptr;
    // The frame lies before the first entry, so the first real definition is used: an id defined
    // at frame 5 and asked for at frame 2 still resolves.
    for (const DictionaryEntry& e : entries)
        if (e.character) return &*e.character;
    return nullptr;
}

// Freeing a character also adds an entry, so an id defined once and then freed counts as well.
bool Movie::redefinesCharacters() const {
    for (const auto& [id, entries] : dictionary_)
        if (entries.size() > 1) return true;
    return false;
}

// Used in error messages, so unknown codes get a readable form too: 200 becomes "tag 200". Codes
// 72 and 82 share one name.
std::string tagName(uint16_t code) {
    switch (code) {
        case 0:
            return "End";
        case 1:
            return "ShowFrame";
        case 2:
            return "DefineShape";
        case 3:
            return "FreeCharacter";
        case 7:
            return "DefineButton";
        case 23:
            return "DefineButtonCxform";
        case 34:
            return "DefineButton2";
        case 4:
            return "PlaceObject";
        case 5:
            return "RemoveObject";
        case 9:
            return "SetBackgroundColor";
        case 12:
            return "DoAction";
        case 22:
            return "DefineShape2";
        case 26:
            return "PlaceObject2";
        case 28:
            return "RemoveObject2";
        case 32:
            return "DefineShape3";
        case 39:
            return "DefineSprite";
        case 43:
            return "FrameLabel";
        case 56:
            return "ExportAssets";
        case 59:
            return "DoInitAction";
        case 65:
            return "ScriptLimits";
        case 69:
            return "FileAttributes";
        case 70:
            return "PlaceObject3";
        case 72:
        case 82:
            return "DoABC";
        case 76:
            return "SymbolClass";
        case 83:
            return "DefineShape4";
        case 14:
            return "DefineSound";
        case 15:
            return "StartSound";
        case 17:
            return "DefineButtonSound";
        case 18:
            return "SoundStreamHead";
        case 19:
            return "SoundStreamBlock";
        case 45:
            return "SoundStreamHead2";
        case 89:
            return "StartSound2";
        default:
            return "tag " + std::to_string(code);
    }
}

}  // namespace swf
