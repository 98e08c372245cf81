/*
 * Works out the expected number for each of the five algorithms, and is itself timed as the C++
 * row. The functions share no state: seeds and containers start afresh in each call, so the same n
 * gives the same result.
 */
#include "script_floor.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace script_floor {

int fib(int n) {
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}

double numeric(int n) {
    double sum = 0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // k stays below 65537, so the product plus 74 peaks at 4915274 and fits an int.
        k = (k * 75 + 74) % 65537;
        sum += (k % 1000) * 0.5 - i * 0.25;
    }
    return sum;
}

double sort(int n) {
    std::vector<double> a;
    int k = 1;
    for (int i = 0; i < n; ++i) {
        k = (k * 75 + 74) % 65537;
        a.push_back(k);
    }
    // A comparison function called through a pointer, as the script's is.
    const std::function<int(double, double)> compare = [](double x, double y) {
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    std::sort(a.begin(), a.end(), [&](double x, double y) { return compare(x, y) < 0; });
    return a.front() + a.back();
}

int strings(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(i) + ",";
    return static_cast<int>(s.size());
}

namespace {
struct Point {
    double x, y;
};
}  // namespace

double fields(int n) {
    std::vector<Point> points;
    for (int i = 0; i < 100; ++i) points.push_back({double(i), double(-i)});
    double sum = 0;
    for (int r = 0; r < n / 100; ++r)
        for (Point& p : points) {
            // y never changes, so the point that starts at (4, -4) has x = 2, 0, -2 after three
            // rounds.
            p.x = p.x + p.y * 0.5;
            sum += p.x;
        }
    return sum;
}

}  // namespace script_floor
