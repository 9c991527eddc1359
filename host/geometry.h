// Rectangles and simple regions in screen pixels, as the window manager and GDI use them.
// Rectangles are half-open: they cover left <= x < right and top <= y < bottom.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace host {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// How many pixels a width by a height holds, and where pixel (x, y) lies in rows of `pitch`:
// for sizing and indexing framebuffers, whose sizes and places are never negative.
constexpr size_t pixel_count(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}
constexpr size_t pixel_offset(int x, int y, int pitch) {
    return static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x);
}

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Rect from_size(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    long long area() const { return empty() ? 0 : static_cast<long long>(width()) * height(); }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect intersect(const Rect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    Rect unite(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    bool operator==(const Rect&) const = default;
};

// A set of non-overlapping rectangles: what is left of a window once the windows above it
// are cut away. Small by nature (a handful of windows), so plain vectors serve.
class Region {
public:
    Region() = default;
    explicit Region(const Rect& r) {
        if (!r.empty()) m_rects.push_back(r);
    }

    const std::vector<Rect>& rects() const { return m_rects; }
    bool empty() const { return m_rects.empty(); }

    void intersect(const Rect& clip) {
        std::vector<Rect> out;
        for (const Rect& r : m_rects) {
            Rect i = r.intersect(clip);
            if (!i.empty()) out.push_back(i);
        }
        m_rects = std::move(out);
    }

    // Removes `hole`, splitting each rectangle it overlaps into at most four bands.
    void subtract(const Rect& hole) {
        if (hole.empty()) return;
        std::vector<Rect> out;
        for (const Rect& r : m_rects) {
            Rect i = r.intersect(hole);
            if (i.empty()) {
                out.push_back(r);
                continue;
            }
            if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
            if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
            if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
            if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
        }
        m_rects = std::move(out);
    }

private:
    std::vector<Rect> m_rects;
};

}  // namespace host
