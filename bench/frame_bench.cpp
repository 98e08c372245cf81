// Frame time of the engine on a stress movie (1,000 curved shapes with gradients at 540 x 390)
// against drawing the same prepared paths straight with QPainter.
//
//   cmake -S . -B build-bench -DSWFSHELL_BENCH=ON && cmake --build build-bench --target frame_bench
//   QT_QPA_PLATFORM=offscreen build-bench/bin/frame_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "DisplayListRenderer.h"
#include "MovieBuilder.h"
#include "Player.h"
#include "QPainterRenderer.h"

namespace {

constexpr int kShapes = 1000;
constexpr int kWidth = 540, kHeight = 390;

// Each shape is an ellipse of eight curves with a radial or linear gradient, placed across the
// stage at its own angle; the main timeline moves every shape a little each frame.
std::vector<uint8_t> stressMovie() {
    builder::MovieBuilder m({.version = 8, .width = kWidth, .height = kHeight, .frameRate = 30});
    m.setBackground({255, 255, 255});
    std::vector<uint16_t> ids;
    for (int i = 0; i < 20; ++i) {
        builder::ShapeBuilder s(3);
        const int r = 200 + 40 * i;
        const std::vector<std::pair<uint8_t, builder::Rgba>> stops = {
            {0, {uint8_t(40 * i), 90, 200, 255}},
            {128, {250, 200, uint8_t(10 * i), 200}},
            {255, {20, 20, 20, 255}}};
        const auto fill = i % 2 ? builder::FillSpec::radial(stops, -r, -r, r, r)
                                : builder::FillSpec::linear(stops, -r, -r, r, r);
        s.ellipse(0, 0, r, r * 2 / 3, s.addFill(fill));
        ids.push_back(m.defineShape(s));
    }
    auto placeMatrix = [](int i, int frame) {
        const double angle = i * 0.37 + frame * 0.05;
        const int x = (i * 97) % (kWidth * 20), y = (i * 61) % (kHeight * 20);
        return builder::Matrix::rotate(angle, x + frame * 20, y);
    };
    for (int i = 0; i < kShapes; ++i)
        m.place(builder::Place::add(static_cast<uint16_t>(i + 1), ids[i % ids.size()])
                    .withMatrix(placeMatrix(i, 0)));
    m.showFrame();
    for (int frame = 1; frame < 10; ++frame) {
        for (int i = 0; i < kShapes; ++i)
            m.place(builder::Place::change(static_cast<uint16_t>(i + 1))
                        .withMatrix(placeMatrix(i, frame)));
        m.showFrame();
    }
    return m.build();
}

const swf::Matrix kStageToDevice = swf::Matrix::scaling(0.05, 0.05);

void EngineFrame(benchmark::State& state) {
    auto player = swf::Player::load(stressMovie());
    player->play();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    swfqt::PathCache cache;
    for (auto _ : state) {
        player->tick();
        QPainter painter(&image);
        swfqt::QPainterRenderer renderer(painter, image.rect(),
                                         swfqt::QPainterRenderer::Quality::High, &cache);
        player->render(renderer, kStageToDevice);
    }
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);

// The same frames drawn from paths, brushes and transforms prepared ahead: the floor the engine
// is measured against.
struct PreparedShape {
    QPainterPath path;
    QBrush brush;
    QTransform transform;
};

class Recorder : public swf::Renderer {
public:
    void clear(swf::Rgba) override {}
    void fillPath(const swf::Path& path, const swf::Matrix& m, const swf::FillStyle& fill,
                  const swf::ColorTransform& cx) override {
        shapes.push_back({cache.get(path), swfqt::brushFor(fill, cx), swfqt::toQTransform(m)});
    }
    swfqt::PathCache cache;
    std::vector<PreparedShape> shapes;
};

void StraightQPainter(benchmark::State& state) {
    auto player = swf::Player::load(stressMovie());
    player->play();
    std::vector<std::vector<PreparedShape>> frames;
    for (int f = 0; f < player->frameCount(); ++f) {
        Recorder r;
        player->render(r, kStageToDevice);
        frames.push_back(std::move(r.shapes));
        player->tick();
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    size_t frame = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(image.rect(), Qt::white);
        for (const auto& s : frames[frame]) {
            painter.setTransform(s.transform);
            painter.fillPath(s.path, s.brush);
        }
        frame = (frame + 1) % frames.size();
    }
}
BENCHMARK(StraightQPainter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
