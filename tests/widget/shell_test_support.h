#pragma once
// Runs the shell's main window in a test: program resources made in code, a stand-in for the movie
// player component, error boxes recorded instead of shown, and a private temporary folder.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "MovieBuilder.h"
#include "MovieExtraction.h"
#include "MoviePlayerComponent.h"
#include "ProgramResources.h"
#include "ResourceBundle.h"
#include "Unit1.h"

namespace shelltest {

// What happened to the stand-in component, in order.
struct PlayerLog {
    std::vector<std::string> events;
    QString movie;
    bool played = false;
    // Called when the shell hands over the movie, so a test can look at the window then.
    std::function<void()> onMovie;
};

// Accepts every size and activation and remembers the movie it was given.
class StubPlayer : public IMoviePlayer {
public:
    explicit StubPlayer(std::shared_ptr<PlayerLog> log) : log_(std::move(log)) {}

    void LoadSavedState(std::span<const uint8_t>) override {}
    QSize Extent() const override { return extent_; }
    bool SetExtent(QSize himetric) override {
        extent_ = himetric;
        return true;
    }
    void Activate(QWidget*, QRect) override {}
    void Paint(QPainter&, QRect) override {}
    void WindowProc(TMessage&) override {}
    void ConnectEvents(CommandSink) override {}
    QString Movie() const override { return log_->movie; }
    void SetMovie(const QString& path) override {
        log_->movie = path;
        log_->events.push_back("movie");
        if (log_->onMovie) log_->onMovie();
    }
    int32_t ScaleMode() const override { return 0; }
    void SetScaleMode(int32_t) override {}
    bool Menu() const override { return false; }
    void SetMenu(bool) override {}
    void Play() override {
        log_->played = true;
        log_->events.push_back("play");
    }

private:
    std::shared_ptr<PlayerLog> log_;
    QSize extent_{5080, 5080};  // 192 by 192 pixels at 96 dpi, like the shipped saved state
};

// The settings a stamped copy carries, entry number to text; a missing number is a missing entry.
using Entries = std::map<int, std::string>;

inline Entries DefaultEntries() {
    return {{1, "540"}, {2, "390"}, {3, "Test Player"}, {4, "1"},
            {5, "1"},   {6, "3"},   {7, "1"},           {8, "0"}};
}

inline std::vector<uint8_t> SmallMovie() {
    builder::MovieBuilder movie({.version = 6, .width = 100, .height = 80, .frameRate = 12});
    movie.setBackground({255, 255, 255});
    movie.showFrame();
    return movie.build();
}

// Drains the window system's queued events (the offscreen platform delivers them later).
inline void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class ShellTest : public ::testing::Test {
protected:
    struct Error {
        QString caption;
        QString text;
    };

    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        for (const char* name : {"TMP", "TEMP"}) {
            const char* old = std::getenv(name);
            savedEnvironment_.emplace_back(name,
                                           old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, temp_.path().toLocal8Bit().constData(), 1);
        }
        savedApplicationName_ = QCoreApplication::applicationName();
        Application().SetTitle(TApplication::DefaultTitle(QCoreApplication::applicationFilePath()));
        Application().SetErrorReporter(
            [errors = errors_](const QString& caption, const QString& text) {
                errors->push_back({caption, text});
            });
        MovieFileName.clear();
    }

    void TearDown() override {
        form_.reset();
        Form1 = nullptr;
        MovieFileName.clear();
        UseProgramResources(bundle::ResourceBundle{});
        Application().SetErrorReporter([](const QString& caption, const QString& text) {
            ADD_FAILURE() << "error box outside a test: " << caption.toStdString() << ": "
                          << text.toStdString();
        });
        QCoreApplication::setApplicationName(savedApplicationName_);
        for (const auto& [name, value] : savedEnvironment_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // Stamps the program's resources: the given entries and, unless told otherwise, a movie.
    void Stamp(const Entries& entries, bool withMovie = true) {
        bundle::ResourceBundle resources;
        for (const auto& [number, text] : entries)
            resources.setStringEntry(number, bundle::utf8ToUtf16(text));
        if (withMovie) resources.setItem({"MOVIE", "SWFMOVIE"}, SmallMovie());
        UseProgramResources(std::move(resources));
    }

    // Builds the main window like the program entry does, without running its creation handler.
    TForm1& Construct() {
        form_ =
            std::make_unique<TForm1>([log = log_] { return std::make_unique<StubPlayer>(log); });
        Form1 = form_.get();
        return *form_;
    }

    // Builds the main window and runs the start-up sequence.
    TForm1& Start() {
        Construct();
        Form1->DoCreate();
        return *form_;
    }

    TForm1& StartWith(const Entries& entries, bool withMovie = true) {
        Stamp(entries, withMovie);
        return Start();
    }

    TForm1& Show() {
        form_->show();
        Settle();
        return *form_;
    }

    // Files the shell left in its temporary folder.
    QStringList TempFiles() const { return QDir(temp_.path()).entryList(QDir::Files); }

    const std::vector<Error>& Errors() const { return *errors_; }
    PlayerLog& Player() { return *log_; }

private:
    QTemporaryDir temp_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
    QString savedApplicationName_;
    std::shared_ptr<std::vector<Error>> errors_ = std::make_shared<std::vector<Error>>();
    std::shared_ptr<PlayerLog> log_ = std::make_shared<PlayerLog>();
    std::unique_ptr<TForm1> form_;
};

}  // namespace shelltest
