// swfpng run as a user runs it on movies written with the movie builder: which frame lands in
// which file (scripts running), how the stage is placed in the image, the backdrop colour, the
// header dump, and clear failures for movies that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "ActionAssembler.h"
#include "MovieBuilder.h"
#include "program_run.h"
#include "render_test_support.h"
#include "test_files.h"

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

// A 100 x 100 stage over white: its left half red in frame 1, green in frame 2, blue in frame 3;
// frame 2's script stops the movie, so a player that runs scripts never shows blue.
std::vector<uint8_t> threeColourMovie() {
    // The stage size is given in pixels but the rectangle below in twips, so 50 * 20 is half the
    // stage's width.
    builder::MovieBuilder m({.version = 8, .width = 100, .height = 100, .frameRate = 12});
    m.setBackground({255, 255, 255});
    const builder::Rgba colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int f = 0; f < 3; ++f) {
        builder::ShapeBuilder s;
        s.rectangle(0, 0, 50 * 20, 100 * 20, s.addFill(builder::FillSpec::solid(colours[f])));
        const uint16_t shape = m.defineShape(s);
        // Depth 1 is empty only in the first frame. Later frames swap the shape there, so one
        // colour shows at a time.
        m.place(f == 0 ? builder::Place::add(1, shape) : builder::Place::replace(1, shape));
        // f counts from 0, so this is frame 2. The action has to be added before showFrame, which
        // closes the frame it belongs to.
        if (f == 1) builder::addDoAction(m, builder::ActionAssembler().op(builder::op::Stop));
        m.showFrame();
    }
    // Compressing the file makes each run unpack it first, and gives --info a compression to
    // report.
    return m.build(builder::Compression::Zlib);
}

// Each test gets a folder of its own with a fresh movie.swf, and QTemporaryDir removes it with
// everything the program wrote.
class Swfpng : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testfiles::Write(path("movie.swf"), threeColourMovie());
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // Runs the program on movie.swf with further arguments as raw text. Callers quote their own
    // paths, as done here, so that a path with blanks stays one argument.
    programrun::Result Run(const std::string& args) const {
        return programrun::Run(SWFPNG_PATH, "'" + path("movie.swf") + "' " + args);
    }
    // A missing or unreadable file gives a null image of size 0 by 0, which the size checks catch.
    QImage Image(const char* name) const { return QImage(dir.filePath(name)); }

    QTemporaryDir dir;
};

TEST_F(Swfpng, EachFrameIsWhatTheMovieShowsAfterItsTicks) {
    struct Case {
        const char* args;
        QColor left;
    };
    // No option means frame 1. Frames count what is shown after so many ticks, not positions in
    // the file, so numbers beyond the movie's three frames are valid.
    const Case cases[] = {
        {"", kRed},
        {"--frame 1", kRed},
        {"--frame 2", kGreen},
        {"--frame 3", kGreen},   // stopped by frame 2's script
        {"--frame 40", kGreen},  // past the last frame: still stopped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run = Run(std::string(c.args) + " -o '" + path("one.png") + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage image = Image("one.png");
        ASSERT_EQ(image.size(), QSize(100, 100));
        // (25, 50) lies in the middle of the coloured left half; (75, 50) lies where no shape is
        // drawn and only the backdrop shows.
        EXPECT_PRED3(rendertest::near, image.pixelColor(25, 50), c.left, 2);
        EXPECT_PRED3(rendertest::near, image.pixelColor(75, 50), kWhite, 2);
    }
}

TEST_F(Swfpng, APatternNamesOneFilePerFrameAndNoProgressGoesToAFile) {
    // Counting from 1 in steps of 2 gives 1, 3, 5 and 7; 8 is not hit. %02d pads each number to
    // two digits, and the file carries the frame's number, not its place in the series.
    const auto run = Run("--frames 1-8 --every 2 -o '" + path("f-%02d.png") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // entryList sorts by name, so the order is fixed, and the filter leaves out movie.swf.
    EXPECT_EQ(QDir(dir.path()).entryList({"f-*.png"}),
              (QStringList{"f-01.png", "f-03.png", "f-05.png", "f-07.png"}));
    EXPECT_PRED3(rendertest::near, Image("f-01.png").pixelColor(25, 50), kRed, 2);
    EXPECT_PRED3(rendertest::near, Image("f-03.png").pixelColor(25, 50), kGreen, 2);
}

TEST_F(Swfpng, TheStageIsFittedCentredAndScaled) {
    struct Case {
        const char* args;
        QSize size;
        QPoint red, white;  // inside the stage's left and right halves
        QPoint outside;     // beside the stage, or the same as `white`
    };
    // With --size the stage keeps its proportions and is centred. In 300x100 the scale is min(3,
    // 1) = 1, so the stage spans x 100 to 200: red is probed at 125, white at 175 and the margin
    // at 20. In 100x300 the margins lie above and below, and the stage spans y 100 to 200. With
    // --scale the image is the stage itself, so there is no margin to probe.
    const Case cases[] = {
        {"--scale 0.5", {50, 50}, {12, 25}, {37, 25}, {37, 25}},
        {"--scale 2", {200, 200}, {50, 100}, {150, 100}, {150, 100}},
        {"--size 300x100", {300, 100}, {125, 50}, {175, 50}, {20, 50}},
        {"--size 100x300", {100, 300}, {25, 150}, {75, 150}, {25, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run = Run(std::string(c.args) + " -o '" + path("placed.png") + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage image = Image("placed.png");
        ASSERT_EQ(image.size(), c.size);
        EXPECT_PRED3(rendertest::near, image.pixelColor(c.red), kRed, 2);
        EXPECT_PRED3(rendertest::near, image.pixelColor(c.white), kWhite, 2);
        // The margin must take the movie's backdrop colour too and not stay transparent or black.
        EXPECT_PRED3(rendertest::near, image.pixelColor(c.outside), kWhite, 2);
    }
}

TEST_F(Swfpng, TheBackgroundOptionReplacesTheMoviesBackdrop) {
    // The colour is hexadecimal red, green, blue, so 000080 is (0, 0, 128). It has to show both
    // behind the stage's empty half and in the margin, while the red shape stays as it is.
    const auto run = Run("--background 000080 --size 300x100 -o '" + path("navy.png") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage image = Image("navy.png");
    EXPECT_PRED3(rendertest::near, image.pixelColor(125, 50), kRed, 2);
    EXPECT_PRED3(rendertest::near, image.pixelColor(175, 50), QColor(0, 0, 128), 2);
    EXPECT_PRED3(rendertest::near, image.pixelColor(20, 50), QColor(0, 0, 128), 2);
}

TEST_F(Swfpng, InfoPrintsTheHeaderAndTagCounts) {
    const auto text = Run("--info");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The line ends are part of the search text, so a count of 3 cannot match 30. PlaceObject2 is
    // 3 because one add and two replaces share that tag, and DoAction is 1 because only frame 2
    // has a script.
    for (const char* line :
         {"version:         8\n", "compression:     zlib\n", "stage:           100 x 100 px\n",
          "frame rate:      12 fps\n", "frames:          3\n", "script machine:  AVM1\n",
          "  ShowFrame: 3\n", "  DoAction: 1\n", "  PlaceObject2: 3\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "in\n" << text.out;
    EXPECT_EQ(text.out.find("damage"), std::string::npos) << text.out;

    // An undamaged movie has no damage line in the text form, but JSON keeps the key with null.
    const auto json = Run("--info --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    for (const char* part :
         {"\"version\": 8,", "\"compression\": \"zlib\",", "\"frames\": 3,",
          "\"width\": 100, \"height\": 100}", "\"ShowFrame\": 3", "\"damage\": null"})
        EXPECT_NE(json.out.find(part), std::string::npos) << part << " in\n" << json.out;
}

TEST_F(Swfpng, MoviesThatCannotBeReadFailWithOneLine) {
    // Five bytes without an SWF signature: the file can be opened but is not a movie.
    testfiles::Write(path("text.swf"), {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        std::string args;
        int exitCode;
        const char* reason;
    };
    // Exit code 1 stands for files that cannot be read or written, 2 for arguments that make no
    // sense together: two frames cannot go into one file name without a %d pattern.
    const Case cases[] = {
        {"'" + path("text.swf") + "' -o '" + path("x.png") + "'", 1, "text.swf: "},
        {"'" + path("text.swf") + "' --info", 1, "text.swf: "},
        {"'" + path("missing.swf") + "' -o '" + path("x.png") + "'", 1, "cannot read"},
        {"'" + path("movie.swf") + "' -o '" + path("no-folder/x.png") + "'", 1, "cannot write"},
        {"'" + path("movie.swf") + "' --frames 1-2 -o '" + path("x.png") + "'", 2, "%d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Run() is bypassed because it puts movie.swf first, and these cases name their own input.
        const auto run = programrun::Run(SWFPNG_PATH, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Searching backwards from position 0 can only match at the start, so this checks the
        // prefix.
        EXPECT_EQ(run.err.rfind("swfpng: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // No case may leave an output file behind, not even the one with a good movie and a bad
        // file name.
        EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
    }
}

}  // namespace
