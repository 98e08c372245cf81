#pragma once
// Value types shared by the model, the display list and the renderer: colours, points, affine
// matrices and colour transforms. Coordinates are twips unless a name says otherwise.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace swf {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty = true;
    void add(Point p) {
        if (empty) {
            xMin = xMax = p.x;
            yMin = yMax = p.y;
            empty = false;
            return;
        }
        xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    void add(const Bounds& o) {
        if (o.empty) return;
        add(Point{o.xMin, o.yMin});
        add(Point{o.xMax, o.yMax});
    }
    double width() const { return empty ? 0 : xMax - xMin; }
    double height() const { return empty ? 0 : yMax - yMin; }
};

// Affine transform: x' = a*x + c*y + tx; y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const Matrix&) const = default;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This matrix applied after `inner`: (this * inner)(p) = this(inner(p)).
    Matrix operator*(const Matrix& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    double determinant() const { return a * d - b * c; }
    // The inverse, or the identity when the matrix collapses everything onto a line or point.
    Matrix inverted() const {
        const double det = determinant();
        if (det == 0 || !std::isfinite(det)) return {};
        return {
            d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    Bounds apply(const Bounds& r) const {
        Bounds out;
        if (r.empty) return out;
        for (Point p : {Point{r.xMin, r.yMin}, Point{r.xMax, r.yMin}, Point{r.xMin, r.yMax},
                        Point{r.xMax, r.yMax}})
            out.add(apply(p));
        return out;
    }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// Colour transform: channel' = channel * mul + add (add in 0..255 units), clamped to 0..255.
struct ColorTransform {
    double rMul = 1, gMul = 1, bMul = 1, aMul = 1;
    double rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;

    bool operator==(const ColorTransform&) const = default;
    bool isIdentity() const { return *this == ColorTransform{}; }
    Rgba apply(Rgba c) const {
        auto channel = [](double v, double mul, double add) {
            return static_cast<uint8_t>(std::clamp(std::lround(v * mul + add), 0L, 255L));
        };
        return {channel(c.r, rMul, rAdd), channel(c.g, gMul, gAdd), channel(c.b, bMul, bAdd),
                channel(c.a, aMul, aAdd)};
    }
    // This transform applied after `inner` (a parent's transform after its child's).
    ColorTransform operator*(const ColorTransform& inner) const {
        return {rMul * inner.rMul,        gMul * inner.gMul,        bMul * inner.bMul,
                aMul * inner.aMul,        rMul * inner.rAdd + rAdd, gMul * inner.gAdd + gAdd,
                bMul * inner.bAdd + bAdd, aMul * inner.aAdd + aAdd};
    }
};

}  // namespace swf
