// swfpng: frames of a movie as PNG images, or its header as text, without a window.
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "HeadlessMovie.h"
#include "MovieInfo.h"
#include "OutputPattern.h"
#include "PngOptions.h"
#include "ProgressBar.h"
#include "model/MovieError.h"

namespace {

// Failures that are not about the command line: exit status 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Frames past this many get a progress bar (on a terminal).
constexpr size_t kFramesWithoutProgress = 3;

std::vector<uint8_t> readMovie(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure("cannot read " + path + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) throw Failure("cannot read " + path);
    return bytes;
}

QSize imageSize(const swfpng::PngOptions& o, QSize stage) {
    if (o.size) return {o.size->width, o.size->height};
    if (!o.scale) return stage;
    const auto side = [&](int pixels) {
        const double scaled = std::round(pixels * *o.scale);
        if (scaled > swfpng::kLargestSide)
            throw std::invalid_argument("--scale makes the image larger than " +
                                        std::to_string(swfpng::kLargestSide) + " pixels a side");
        return std::max(1, static_cast<int>(scaled));
    };
    return {side(stage.width()), side(stage.height())};
}

// Written whole or not at all, so an interrupted run leaves no broken image behind.
void savePng(const QImage& image, const std::string& path) {
    QSaveFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        throw Failure("cannot write " + path + ": " +
                      file.errorString().toLocal8Bit().toStdString());
    QImageWriter writer(&file, "png");
    if (!writer.write(image) || !file.commit())
        throw Failure("cannot write " + path + ": " +
                      (writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                    : file.errorString())
                          .toLocal8Bit()
                          .toStdString());
}

// Qt draws text and images only with an application object; the offscreen platform needs no
// display, whatever QT_QPA_PLATFORM says. Qt sees none of the user's arguments, and its notes
// about the environment (no runtime folder, say) stay off the terminal: only swfpng's own
// messages reach standard error.
std::unique_ptr<QGuiApplication> headlessApplication() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "swfpng: " << text.toLocal8Bit().constData() << "\n";
    });
    static int argc = 3;
    static char name[] = "swfpng", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

void render(const swfpng::PngOptions& o) {
    const swfpng::OutputPattern pattern(o.output);
    // First, so it outlives the movie's cached brushes and paths.
    const auto application = headlessApplication();
    swfpng::HeadlessMovie movie(readMovie(o.movie));
    const auto frames = swfpng::selectedFrames(o.frames, movie.player().frameCount());
    if (frames.size() > 1 && !pattern.numbered())
        throw std::invalid_argument(std::to_string(frames.size()) +
                                    " frames need an output pattern with %d, such as out-%04d.png");
    const QSize size = imageSize(o, movie.stageSize());
    std::optional<swf::Rgba> background;
    if (o.background)
        background = swf::Rgba{o.background->r, o.background->g, o.background->b, 255};
    swfpng::ProgressBar progress(static_cast<int>(frames.size()),
                                 !o.quiet && frames.size() > kFramesWithoutProgress);
    int done = 0;
    for (const int frame : frames) {
        movie.advanceTo(frame);
        savePng(movie.render(size, background), pattern.pathFor(frame));
        progress.step(++done);
    }
}

void info(const swfpng::PngOptions& o) {
    const auto described = swfpng::describeMovie(readMovie(o.movie));
    std::cout << (o.json ? swfpng::infoJson(described, o.movie)
                         : swfpng::infoText(described, o.movie));
}

}  // namespace

int main(int argc, char** argv) {
    swfpng::PngOptions options;
    try {
        options = swfpng::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
        switch (options.mode) {
            case swfpng::Mode::Help:
                std::cout << swfpng::help();
                return 0;
            case swfpng::Mode::Version:
                std::cout << "swfpng " << SWFSHELL_VERSION << "\n";
                return 0;
            case swfpng::Mode::Info:
                info(options);
                return 0;
            case swfpng::Mode::Render:
                render(options);
                return 0;
        }
    } catch (const std::invalid_argument& e) {
        std::cerr << "swfpng: " << e.what() << " (see swfpng --help)\n";
        return 2;
    } catch (const swf::MovieError& e) {
        std::cerr << "swfpng: " << options.movie << ": " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "swfpng: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
