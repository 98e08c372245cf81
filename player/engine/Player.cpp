/*
 * Loading walks the movie's tags once to settle the frame count and background; after that tick
 * moves an index within that count and render only clears to that colour.
 */
#include "Player.h"

#include "BitReader.h"

namespace swf {

std::unique_ptr<Player> Player::load(std::span<const uint8_t> fileBytes) {
    return std::unique_ptr<Player>(new Player(MovieFile::parse(fileBytes)));
}

Player::Player(MovieFile file) : file_(std::move(file)) {
    // Until the full tag reader lands, only the background colour and the frame count are read.
    BitReader r(file_.body, 8);
    r.seek(file_.tagsOffset);
    int frames = 0;
    try {
        while (!r.atEnd()) {
            const uint16_t header = r.u16();
            const uint16_t code = header >> 6;
            // The low six bits carry the length: a header of 0x0243 splits into code 9 and length
            // 3, while 0x3F says a 32-bit length follows.
            uint32_t length = header & 0x3F;
            if (length == 0x3F) length = r.u32();
            auto body = r.take(length);
            if (code == 0) break;
            if (code == 1) ++frames;
            if (code == 9 && body.size() >= 3) background_ = {body[0], body[1], body[2], 255};
        }
    } catch (const MovieError&) {
        // A damaged tail: play the frames before it.
    }
    frameCount_ = frames > 0 ? frames : 1;
}

double Player::frameRate() const { return file_.frameRate > 0 ? file_.frameRate : 12.0; }

bool Player::tick() {
    if (!playing_) return false;
    if (currentFrame_ + 1 < frameCount_) {
        ++currentFrame_;
        return true;
    }
    // A single frame wraps onto itself, so it reports no change and causes no redraw.
    if (!loop_ || frameCount_ == 1) return false;
    currentFrame_ = 0;
    return true;
}

void Player::render(Renderer& renderer, const Matrix&) const { renderer.clear(background_); }

}  // namespace swf
