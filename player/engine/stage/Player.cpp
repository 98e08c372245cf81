#include "stage/Player.h"

#include <utility>

namespace swf {

std::unique_ptr<Player> Player::load(std::span<const uint8_t> fileBytes) {
    return std::unique_ptr<Player>(new Player(Movie::read(MovieFile::parse(fileBytes))));
}

std::unique_ptr<Player> Player::load(std::vector<uint8_t>&& fileBytes) {
    return std::unique_ptr<Player>(new Player(Movie::read(MovieFile::parse(std::move(fileBytes)))));
}

std::unique_ptr<Player> Player::load(const SharedBytes& fileBytes) {
    return std::unique_ptr<Player>(new Player(Movie::read(MovieFile::parse(fileBytes))));
}

Player::Player(std::shared_ptr<const Movie> movie)
    : movie_(std::move(movie)),
      mixer_(std::make_shared<audio::Mixer>(kDefaultSoundRate)),
      sound_(std::make_unique<TimelineSound>(*movie_, frameRate(), mixer_)),
      context_(*movie_),
      root_(std::make_shared<SpriteInstance>(nullptr, movie_->root(), context_, 0)) {
    context_.sound = sound_.get();
    context_.root = root_.get();
    redefinesCharacters_ = movie_->redefinesCharacters();
    root_->start();
    context_.changed = false;  // the first frame is drawn anyway; ticks report changes after it
    context_.dirty.addAll();
}

Player::~Player() {
    sound_->stopAll();
    root_.reset();
    // Removed clips waiting for their unload still point at the context.
    context_.scripts.clear();
}

double Player::frameRate() const {
    return file().frameRate > 0 ? file().frameRate : 12.0;
}

void Player::start() {
    running_ = true;
}

void Player::play() {
    running_ = true;
    root_->play();
}

void Player::stop() {
    running_ = false;
    root_->stop();
    sound_->stopAll();
}

void Player::setSoundRate(int rate) {
    if (rate == mixer_->rate() || rate <= 0) return;
    sound_->stopAll();
    mixer_ = std::make_shared<audio::Mixer>(rate);
    sound_ = std::make_unique<TimelineSound>(*movie_, frameRate(), mixer_);
    context_.sound = sound_.get();
    // What the shown frame started on the old mixer starts again on the new one.
    sound_->frameShown(*root_, root_->currentFrame(), false);
}

void Player::setLoop(bool loop) {
    loop_ = loop;
    root_->setLoop(loop);
}

void Player::gotoFrame(int frame) {
    root_->gotoFrame(frame);
}

bool Player::tick() {
    if (!running_) return false;
    const int steps = root_->playing() ? sound_->framesDue(*root_) : 1;
    const int dictionaryFrame = context_.dictionaryFrame;
    for (int i = 0; i < steps && running_; ++i) {
        root_->advance();
        if (onScripts) onScripts(*this);
    }
    // Fills and texts look their bitmaps and fonts up by id when drawn: where an id is defined
    // anew, another frame of the main timeline may draw differently with nothing moved.
    if (context_.dictionaryFrame != dictionaryFrame && redefinesCharacters_) invalidateAll();
    sound_->update();
    const bool changed = context_.changed;
    context_.changed = false;
    return changed;
}

bool Player::needsTicks() const {
    // Queued scripts and enterFrame handlers only matter to a script host that runs them.
    const bool scriptsWait = onScripts && !context_.scripts.empty();
    return running_ &&
           (root_->animating() || scriptsWait || (hasFrameHandlers && hasFrameHandlers()));
}

void Player::invalidate(const Bounds& stageRect) {
    context_.dirty.add(stageRect);
    context_.changed = true;
}

void Player::invalidateAll() {
    context_.dirty.addAll();
    context_.changed = true;
}

DirtyArea Player::takeDirtyArea() {
    return context_.dirty.collect();
}

std::vector<QueuedScript> Player::takeQueuedScripts() {
    return std::exchange(context_.scripts, {});
}

}  // namespace swf
