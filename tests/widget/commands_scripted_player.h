#pragma once
// A scripted stand-in for the movie player component: it sends commands through the sink its host
// connects, records the property values it is given and refuses them when told to. The main
// window is built around it and made the application's main form.
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application.h"
#include "Exceptions.h"
#include "FullScreen.h"
#include "MoviePlayerComponent.h"
#include "Unit1.h"

// What the test scripts and observes; shared with the component the window owns.
struct PlayerScript {
    IMoviePlayer::CommandSink sink;
    std::vector<bool> menuValues;
    std::vector<int32_t> scaleModes;
    bool refuseMenu = false;
    bool refuseScaleMode = false;

    // The component raising its command event, as a movie would make it.
    void Send(const QString& command, const QString& args) {
        ASSERT_TRUE(sink) << "the host has not connected its event sink";
        sink(command, args);
    }
};

class ScriptedPlayer : public IMoviePlayer {
public:
    explicit ScriptedPlayer(std::shared_ptr<PlayerScript> script) : script_(std::move(script)) {}

    void LoadSavedState(std::span<const uint8_t>) override {}
    QSize Extent() const override { return {5080, 5080}; }
    bool SetExtent(QSize) override { return true; }
    void Activate(QWidget*, QRect) override {}
    void Paint(QPainter& painter, QRect bounds) override { painter.fillRect(bounds, Qt::black); }
    void WindowProc(TMessage&) override {}
    void ConnectEvents(CommandSink sink) override { script_->sink = std::move(sink); }

    QString Movie() const override { return movie_; }
    void SetMovie(const QString& path) override { movie_ = path; }
    int32_t ScaleMode() const override {
        return script_->scaleModes.empty() ? 0 : script_->scaleModes.back();
    }
    void SetScaleMode(int32_t mode) override {
        if (script_->refuseScaleMode) throw EOleError("ScaleMode refused");
        script_->scaleModes.push_back(mode);
    }
    bool Menu() const override {
        return !script_->menuValues.empty() && script_->menuValues.back();
    }
    void SetMenu(bool on) override {
        if (script_->refuseMenu) throw EOleError("Menu refused");
        script_->menuValues.push_back(on);
    }
    void Play() override {}

private:
    std::shared_ptr<PlayerScript> script_;
    QString movie_;
};

// The main window around a scripted component, its error boxes recorded instead of shown.
class CommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application().SetErrorReporter(
            [this](const QString&, const QString& text) { errors.push_back(text); });
        ResetFullScreen();
        form = std::make_unique<TForm1>(
            [script = script] { return std::make_unique<ScriptedPlayer>(script); });
        Form1 = form.get();
        // Activation connects the component's events, as at start-up.
        form->MoviePlayerEx1->CreateWnd();
    }

    void TearDown() override {
        Form1 = nullptr;
        form.reset();
        ResetFullScreen();
        Application().SetErrorReporter([](const QString&, const QString& text) {
            ADD_FAILURE() << "unexpected error box: " << text.toStdString();
        });
    }

    std::shared_ptr<PlayerScript> script = std::make_shared<PlayerScript>();
    std::vector<QString> errors;
    std::unique_ptr<TForm1> form;
};
