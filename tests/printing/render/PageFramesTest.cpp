// The frames of a page's texts as the painter draws them: a side two cells share once, the
// sides along one line of a table one rule, each pen's rules after the texts. And their fills,
// drawn one by one or each run of one colour together.

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "printing/render/PagePainter.h"

using namespace printing;

namespace {

// A device that keeps the lines drawn on it (in its own coordinates, with their pen's width),
// the rectangles filled (with their brush's colour, a gradient as "gradient") and the order
// of lines and texts.
class LineRecorder : public QPaintDevice {
public:
    struct Line {
        QLineF line;
        double width;
    };
    struct Fill {
        QRectF rect;
        std::string brush;
        friend bool operator==(const Fill&, const Fill&) = default;
    };
    std::vector<Line> lines;
    std::vector<Fill> fills;
    int fillCalls = 0;  // drawRects, each of any number of rectangles
    std::string order;  // 'l' a line, 't' a text

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return 800;
            case PdmHeight: return 600;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return static_cast<int>(engine::kUnitsPerInch);
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(LineRecorder& device) : QPaintEngine(AllFeatures), device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& changed) override {
            if (changed.state() & DirtyPen) width_ = changed.pen().widthF();
            if (changed.state() & DirtyTransform) transform_ = changed.transform();
            if (changed.state() & DirtyBrush)
                brush_ = changed.brush().style() == Qt::SolidPattern ? changed.brush().color().name().toStdString()
                                                                     : "gradient";
        }
        void drawRects(const QRectF* rects, int count) override {
            ++device_.fillCalls;
            for (int i = 0; i < count; ++i)
                device_.fills.push_back({transform_.mapRect(rects[i]), brush_});
        }
        void drawLines(const QLineF* lines, int count) override {
            for (int i = 0; i < count; ++i) {
                device_.lines.push_back({transform_.map(lines[i]), width_});
                device_.order += 'l';
            }
        }
        void drawTextItem(const QPointF&, const QTextItem&) override { device_.order += 't'; }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }

    private:
        LineRecorder& device_;
        double width_ = 0;
        QTransform transform_;
        std::string brush_;
    };
    mutable Engine engine_{*this};
};

engine::PreparedText cell(double left, double top, double width, double height, std::uint8_t lines,
                          double frameWidth = 0.5) {
    engine::PreparedText t;
    t.rect = {left, top, width, height};
    t.frame.lines = lines;
    t.frame.width = frameWidth;
    t.font.family = "Liberation Sans";
    t.font.height = 12;
    t.lineHeight = 14;
    t.lines.push_back({.text = "1", .x = 2, .top = 0, .baseline = 11, .width = 6});
    return t;
}

}  // namespace

TEST(PageFrames, EverySideOnceTheRulesOfATableJoinedAfterTheTexts) {
    constexpr std::uint8_t kAll =
        engine::frame::Left | engine::frame::Top | engine::frame::Right | engine::frame::Bottom;
    engine::PreparedPage page;
    page.bands.emplace_back();
    // Two rows of two cells, their widths summed as the engine sums them; a thicker frame of
    // its own pen below, and a cell framed only at its bottom.
    for (double top : {10.0, 30.0})
        for (double left : {10.0, 10.0 + 40.3})
            page.bands[0].objects.push_back(cell(left, top, 40.3, 20, kAll));
    page.bands[0].objects.push_back(cell(10, 60, 80.6, 20, kAll, 2));
    page.bands[0].objects.push_back(cell(200, 60, 30, 20, engine::frame::Bottom));

    LineRecorder device;
    {
        QPainter painter(&device);
        render::paintPreparedPage(painter, page);
    }
    const double right = 10 + 40.3 + 40.3;
    const std::vector<LineRecorder::Line> expected = {
        // The table: three rules across, three down.
        {QLineF(10, 10, right, 10), 0.5},
        {QLineF(10, 30, right, 30), 0.5},
        {QLineF(10, 50, right, 50), 0.5},
        {QLineF(10, 10, 10, 50), 0.5},
        {QLineF(50.3, 10, 50.3, 50), 0.5},
        {QLineF(right, 10, right, 50), 0.5},
        {QLineF(200, 80, 230, 80), 0.5},
        // The thick frame, of its own pen.
        {QLineF(10, 60, right, 60), 2},
        {QLineF(10, 80, right, 80), 2},
        {QLineF(10, 60, 10, 80), 2},
        {QLineF(right, 60, right, 80), 2},
    };
    ASSERT_EQ(device.lines.size(), expected.size());
    for (const LineRecorder::Line& e : expected) {
        const bool drawn = std::any_of(device.lines.begin(), device.lines.end(), [&](const LineRecorder::Line& l) {
            return l.width == e.width && std::abs(l.line.x1() - e.line.x1()) < 1e-9 &&
                   std::abs(l.line.y1() - e.line.y1()) < 1e-9 && std::abs(l.line.x2() - e.line.x2()) < 1e-9 &&
                   std::abs(l.line.y2() - e.line.y2()) < 1e-9;
        });
        EXPECT_TRUE(drawn) << e.line.x1() << "," << e.line.y1() << " - " << e.line.x2() << "," << e.line.y2();
    }
    // The texts first, then the rules.
    EXPECT_EQ(device.order, std::string(6, 't') + std::string(expected.size(), 'l'));
}

TEST(PageFills, TogetherTheSameFillsInTheSameOrderEachRunOfOneColourAtOnce) {
    engine::PreparedPage page;
    page.bands.emplace_back();
    const engine::Color grey{200, 200, 200}, white{255, 255, 255};
    const auto filled = [](double left, engine::Color color) {
        engine::PreparedText t = cell(left, 10, 20, 10, 0);
        t.fill = color;
        return t;
    };
    engine::PreparedGradient gradient;
    gradient.rect = {40, 30, 20, 10};
    gradient.startColor = grey;
    gradient.endColor = white;
    std::vector<engine::PreparedObject>& objects = page.bands[0].objects;
    objects.push_back(filled(0, grey));
    objects.push_back(filled(20, grey));
    objects.push_back(cell(100, 10, 20, 10, 0));  // no fill: no break in the run
    objects.push_back(gradient);
    objects.push_back(filled(40, grey));
    objects.push_back(filled(60, white));
    objects.push_back(filled(80, white));
    objects.push_back(filled(100, grey));

    struct Painted {
        std::vector<LineRecorder::Fill> fills;
        int calls = 0;
    };
    const auto paint = [&page](bool together) {
        LineRecorder device;
        {
            QPainter painter(&device);
            render::paintPreparedPage(painter, page, together);
        }
        return Painted{device.fills, device.fillCalls};
    };
    const Painted apart = paint(false), together = paint(true);
    const std::vector<LineRecorder::Fill> expected = {
        {QRectF(0, 10, 20, 10), "#c8c8c8"},   {QRectF(20, 10, 20, 10), "#c8c8c8"}, {QRectF(40, 30, 20, 10), "gradient"},
        {QRectF(40, 10, 20, 10), "#c8c8c8"},  {QRectF(60, 10, 20, 10), "#ffffff"}, {QRectF(80, 10, 20, 10), "#ffffff"},
        {QRectF(100, 10, 20, 10), "#c8c8c8"},
    };
    EXPECT_EQ(apart.fills, expected);
    EXPECT_EQ(together.fills, expected);
    EXPECT_EQ(apart.calls, 7);
    // Two greys, the gradient, a grey, two whites, a grey.
    EXPECT_EQ(together.calls, 5);
}
