/*
 * Answers closest-point, distance, overlap and cast queries on world-space shapes. Spheres and
 * capsules share one path, since both reduce to a core segment plus a radius, and a plane is a
 * solid half-space with everything below it inside. ClosestPoint is the base of Distance, of the
 * box distance and of the contact points, while SegmentDistance carries the overlap tests with
 * round shapes and the capsule cast. The casts reset their result first, rely on a unit direction,
 * and give a contact only when they return true. No state is kept between calls.
 */
#include "platform/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {

namespace {
constexpr float kContact = 1e-4f;        // conservative advancement stops this close
constexpr int kAdvanceSteps = 128;       // and gives up after this many steps
constexpr int kSegmentSearchSteps = 40;  // ternary search along a segment

glm::vec3 BoxAxis(const Shape& s, int i)
{
    glm::vec3 e(0.0f);
    e[i] = 1.0f;
    return s.rotation * e;
}

float PlaneHeight(const Shape& s, const glm::vec3& p) { return glm::dot(p - s.a, s.normal); }

// Closest points between segments p1-q1 and p2-q2 (the usual clamped form).
float SegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
    glm::vec3& c1, glm::vec3& c2)
{
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    constexpr float eps = 1e-12f;
    // Zero-length segments do arrive here, as CoreSegment gives a sphere the same point twice.
    // Their squared length would be a divisor below, so these cases are split off first.
    if (a <= eps && e <= eps) {
        c1 = p1;
        c2 = p2;
        return glm::length(c1 - c2);
    }
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Nearly parallel lines have no single closest pair and the division would blow up, so
            // s starts at 0 and t follows from it.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // This t belongs to the unbounded second line. When it leaves 0..1 it is pinned to
            // that end and s is solved again for the fixed point, otherwise c1 would not be the
            // nearest point to it.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return glm::length(c1 - c2);
}

// Takes the nearer root of |m + d t| = r. The quadratic's leading factor is taken as 1, so d must
// be unit length. From 5 in front of the centre with r 1, b is -5, cc 24 and disc 1, which gives t
// = 4.
bool RaySphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& n)
{
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    // Outside and heading away: both roots lie behind the origin, and the clamp to 0 below would
    // turn them into a hit.
    if (cc > 0.0f && b > 0.0f) {
        return false;
    }
    const float disc = b * b - cc;
    if (disc < 0.0f) {
        return false;
    }
    t = std::max(0.0f, -b - std::sqrt(disc));
    n = glm::normalize(o + d * t - c);
    return true;
}

bool RayCapsule(const glm::vec3& a, const glm::vec3& b, float r, const glm::vec3& o, const glm::vec3& d, float& t,
    glm::vec3& n)
{
    // The capsule is the union of its end spheres and its cylinder: the
    // first entry into the union is the first entry into any of them.
    bool any = false;
    float best = std::numeric_limits<float>::infinity();
    float ts;
    glm::vec3 ns;
    if (RaySphere(a, r, o, d, ts, ns) && ts < best) {
        best = ts;
        n = ns;
        any = true;
    }
    if (RaySphere(b, r, o, d, ts, ns) && ts < best) {
        best = ts;
        n = ns;
        any = true;
    }
    const glm::vec3 axis = b - a;
    const float length = glm::length(axis);
    if (length > 1e-6f) {
        const glm::vec3 u = axis / length;
        const glm::vec3 m = o - a;
        // Removing the part along the axis leaves a circle test in the plane across it. That
        // describes an endless cylinder, which the check on along then cuts to the segment.
        const glm::vec3 dp = d - u * glm::dot(d, u);
        const glm::vec3 mp = m - u * glm::dot(m, u);
        const float A = glm::dot(dp, dp);
        if (A > 1e-12f) {
            const float B = 2.0f * glm::dot(mp, dp);
            const float C = glm::dot(mp, mp) - r * r;
            const float disc = B * B - 4.0f * A * C;
            if (disc >= 0.0f) {
                const float tc = (-B - std::sqrt(disc)) / (2.0f * A);
                const float along = glm::dot(m + d * tc, u);
                if (tc >= 0.0f && along >= 0.0f && along <= length && tc < best) {
                    best = tc;
                    n = glm::normalize(mp + dp * tc);
                    any = true;
                }
            }
        }
    }
    // Without a hit t is infinity and n is not written, so callers must look at the return value
    // first.
    t = best;
    return any;
}

// Ray against a box in its own frame (o and d local). Entry distance and
// the axis of the entry face.
bool RayBoxLocal(const glm::vec3& half, const glm::vec3& o, const glm::vec3& d, float& tEnter, int& axis, float& sign)
{
    // Starting at 0 keeps faces behind the origin from counting as an entry. An origin inside
    // leaves axis at -1 and tEnter at 0, which RayCast rejects and SphereCast uses as its starting
    // distance.
    float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
    axis = -1;
    sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) {
                return false;
            }
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        // The low face is the entry until the swap shows that the ray travels towards negative.
        // With half 1, o -3 and d 1, t1 is 2 and t2 is 4, so the ray enters at 2 with sign -1.
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) {
            return false;
        }
    }
    tEnter = tmin;
    return true;
}

bool InsideBoxLocal(const glm::vec3& half, const glm::vec3& p)
{
    return std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z;
}

float BoxPointDistance(const Shape& s, const glm::vec3& p) { return glm::length(p - ClosestPoint(s, p)); }

bool BoxBox(const Shape& x, const Shape& y)
{
    // Separating axes: the 3 + 3 face normals and their 9 cross products.
    glm::vec3 ax[3], ay[3];
    for (int i = 0; i < 3; ++i) {
        ax[i] = BoxAxis(x, i);
        ay[i] = BoxAxis(y, i);
    }
    const glm::vec3 t = y.a - x.a;
    auto separated = [&](const glm::vec3& axis) {
        // Parallel edges give a cross product near zero, which is no direction to separate along;
        // the face normals cover that case.
        if (glm::dot(axis, axis) < 1e-10f) {
            return false;
        }
        float rx = 0.0f, ry = 0.0f;
        for (int i = 0; i < 3; ++i) {
            rx += x.half[i] * std::abs(glm::dot(ax[i], axis));
            ry += y.half[i] * std::abs(glm::dot(ay[i], axis));
        }
        // The boxes are apart on this axis when their centres lie further apart than both half
        // widths together. The margin makes boxes that just touch count as overlapping.
        return std::abs(glm::dot(t, axis)) > rx + ry + 1e-6f;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(ax[i]) || separated(ay[i])) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (separated(glm::cross(ax[i], ay[j]))) {
                return false;
            }
        }
    }
    return true;
}

// Core segment of a sphere or capsule.
void CoreSegment(const Shape& s, glm::vec3& p0, glm::vec3& p1)
{
    p0 = s.a;
    p1 = s.kind == ShapeKind::Capsule ? s.b : s.a;
}

// Derives the contact from the moving shape's centre or core point at the time of contact. The
// normal points from the surface towards that point; if the point lies on or in the shape there is
// no such direction, and the reversed cast direction is used.
void FillPoint(const Shape& shape, const glm::vec3& centre, const glm::vec3& direction, CastResult& out)
{
    out.point = ClosestPoint(shape, centre);
    const glm::vec3 away = centre - out.point;
    const float length = glm::length(away);
    out.normal = shape.kind == ShapeKind::Plane ? shape.normal : (length > 1e-6f ? away / length : -direction);
}
} // namespace

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p)
{
    const glm::vec3 ab = b - a;
    const float lengthSq = glm::dot(ab, ab);
    if (lengthSq < 1e-12f) {
        return a;
    }
    return a + ab * std::clamp(glm::dot(p - a, ab) / lengthSq, 0.0f, 1.0f);
}

Aabb BoundsOf(const Shape& s)
{
    switch (s.kind) {
    case ShapeKind::Sphere:
        return {s.a - glm::vec3(s.radius), s.a + glm::vec3(s.radius), false};
    case ShapeKind::Capsule:
        return {glm::min(s.a, s.b) - glm::vec3(s.radius), glm::max(s.a, s.b) + glm::vec3(s.radius), false};
    case ShapeKind::Box: {
        glm::vec3 extent(0.0f);
        for (int i = 0; i < 3; ++i) {
            // The world extent on each axis is the sum of what the three box axes reach along it.
            // Half extents of 1 turned 45 degrees about y reach 0.707 + 0.707 = 1.414 on x.
            extent += glm::abs(BoxAxis(s, i)) * s.half[i];
        }
        return {s.a - extent, s.a + extent, false};
    }
    case ShapeKind::Plane:
        break;
    }
    const float inf = std::numeric_limits<float>::infinity();
    return {glm::vec3(-inf), glm::vec3(inf), true};
}

glm::vec3 ClosestPoint(const Shape& s, const glm::vec3& p)
{
    switch (s.kind) {
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        glm::vec3 p0, p1;
        CoreSegment(s, p0, p1);
        const glm::vec3 core = ClosestOnSegment(p0, p1, p);
        const glm::vec3 away = p - core;
        const float length = glm::length(away);
        // Returning p when inside also covers a point on the core itself, where length is 0 and
        // must not become a divisor.
        return length <= s.radius ? p : core + away / length * s.radius;
    }
    case ShapeKind::Box: {
        const glm::vec3 local = glm::inverse(s.rotation) * (p - s.a);
        const glm::vec3 clamped = glm::clamp(local, -s.half, s.half);
        return s.a + s.rotation * clamped;
    }
    case ShapeKind::Plane: {
        const float h = PlaneHeight(s, p);
        return h <= 0.0f ? p : p - s.normal * h;
    }
    }
    return p;
}

float Distance(const Shape& s, const glm::vec3& p) { return glm::length(p - ClosestPoint(s, p)); }

float SegmentDistance(const Shape& s, const glm::vec3& p0, const glm::vec3& p1, glm::vec3* onSegment)
{
    switch (s.kind) {
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        glm::vec3 q0, q1, c1, c2;
        CoreSegment(s, q0, q1);
        const float d = SegmentSegment(p0, p1, q0, q1, c1, c2);
        if (onSegment) {
            *onSegment = c1;
        }
        return std::max(0.0f, d - s.radius);
    }
    case ShapeKind::Plane: {
        const float h0 = PlaneHeight(s, p0), h1 = PlaneHeight(s, p1);
        if (onSegment) {
            *onSegment = h0 <= h1 ? p0 : p1;
        }
        return std::max(0.0f, std::min(h0, h1));
    }
    case ShapeKind::Box:
        break;
    }
    // The distance from a point moving along the segment to a convex volume
    // is convex in the segment parameter: a ternary search finds its minimum.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < kSegmentSearchSteps; ++i) {
        const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
        // By convexity the minimum can't lie beyond the larger sample, so that outer third is
        // dropped. When both are equal it lies between them and either third may go. After 40
        // steps about 1e-7 of the segment is left.
        if (BoxPointDistance(s, p0 + (p1 - p0) * m1) <= BoxPointDistance(s, p0 + (p1 - p0) * m2)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    const glm::vec3 best = p0 + (p1 - p0) * ((lo + hi) * 0.5f);
    if (onSegment) {
        *onSegment = best;
    }
    return BoxPointDistance(s, best);
}

bool Overlaps(const Shape& x, const Shape& y)
{
    const bool xRound = x.kind == ShapeKind::Sphere || x.kind == ShapeKind::Capsule;
    const bool yRound = y.kind == ShapeKind::Sphere || y.kind == ShapeKind::Capsule;
    if (xRound) {
        glm::vec3 p0, p1;
        CoreSegment(x, p0, p1);
        // SegmentDistance already takes off y's radius, so only x's is left to compare. With x of
        // radius 1, y of radius 2 and centres 2.5 apart, the distance is 0.5 and they overlap.
        return SegmentDistance(y, p0, p1) <= x.radius;
    }
    if (yRound) {
        return Overlaps(y, x);
    }
    if (x.kind == ShapeKind::Box && y.kind == ShapeKind::Box) {
        return BoxBox(x, y);
    }
    if (x.kind == ShapeKind::Plane && y.kind == ShapeKind::Plane) {
        return true;
    }
    const Shape& box = x.kind == ShapeKind::Box ? x : y;
    const Shape& plane = x.kind == ShapeKind::Plane ? x : y;
    // Half the box's width along the plane normal: its lowest corner is that far below the centre.
    float reach = 0.0f;
    for (int i = 0; i < 3; ++i) {
        reach += box.half[i] * std::abs(glm::dot(BoxAxis(box, i), plane.normal));
    }
    return PlaneHeight(plane, box.a) - reach <= 0.0f;
}

// A ray that starts inside a volume reports no hit on it and leaves startedInside false, whereas
// SphereCast and CapsuleCast report such a start as a hit at distance 0.
bool RayCast(const Shape& s, const glm::vec3& o, const glm::vec3& d, float maxDistance, CastResult& out)
{
    out = CastResult{};
    float t = 0.0f;
    glm::vec3 n(0.0f);
    switch (s.kind) {
    case ShapeKind::Sphere:
        if (glm::length(o - s.a) < s.radius || !RaySphere(s.a, s.radius, o, d, t, n)) {
            return false;
        }
        break;
    case ShapeKind::Capsule:
        if (glm::length(o - ClosestOnSegment(s.a, s.b, o)) < s.radius) {
            return false;
        }
        if (!RayCapsule(s.a, s.b, s.radius, o, d, t, n)) {
            return false;
        }
        break;
    case ShapeKind::Box: {
        const glm::quat inverse = glm::inverse(s.rotation);
        const glm::vec3 lo = inverse * (o - s.a), ld = inverse * d;
        int axis;
        float sign;
        // axis is still -1 when no face was entered ahead of the origin, and ln[axis] would then
        // be out of range.
        if (InsideBoxLocal(s.half, lo) || !RayBoxLocal(s.half, lo, ld, t, axis, sign) || axis < 0) {
            return false;
        }
        glm::vec3 ln(0.0f);
        ln[axis] = sign;
        n = s.rotation * ln;
        break;
    }
    case ShapeKind::Plane: {
        const float h = PlaneHeight(s, o);
        const float denom = glm::dot(d, s.normal);
        if (h <= 0.0f || denom >= 0.0f) {
            return false;
        }
        t = -h / denom;
        n = s.normal;
        break;
    }
    }
    if (t > maxDistance) {
        return false;
    }
    out.distance = t;
    out.point = o + d * t;
    out.normal = n;
    return true;
}

bool SphereCast(const Shape& s, const glm::vec3& o, float r, const glm::vec3& d, float maxDistance, CastResult& out)
{
    out = CastResult{};
    // Contact at the start is settled here, so the cases below begin clear of the shape: the
    // plane's h is above 0, and the grown sphere and capsule are entered from outside.
    if (Distance(s, o) <= r) {
        out.startedInside = true;
        out.distance = 0.0f;
        out.point = ClosestPoint(s, o);
        out.normal = -d;
        return true;
    }
    float t = 0.0f;
    glm::vec3 n;
    switch (s.kind) {
    case ShapeKind::Sphere:
        // Growing the target by r turns the sweep into a ray followed by the moving centre.
        if (!RaySphere(s.a, s.radius + r, o, d, t, n)) {
            return false;
        }
        break;
    case ShapeKind::Capsule:
        if (!RayCapsule(s.a, s.b, s.radius + r, o, d, t, n)) {
            return false;
        }
        break;
    case ShapeKind::Plane: {
        const float h = PlaneHeight(s, o) - r;
        const float denom = glm::dot(d, s.normal);
        if (denom >= 0.0f) {
            return false;
        }
        t = -h / denom;
        break;
    }
    case ShapeKind::Box: {
        // Enter the box grown by r first (the rounded box lies inside it),
        // then advance conservatively to the contact.
        const glm::quat inverse = glm::inverse(s.rotation);
        const glm::vec3 lo = inverse * (o - s.a), ld = inverse * d;
        int axis;
        float sign;
        if (!RayBoxLocal(s.half + glm::vec3(r), lo, ld, t, axis, sign)) {
            return false;
        }
        // The grown box has square corners, so entering it may still be a miss. With r 1 its
        // corner is 1.73 from the real box's corner, which leaves a gap of 0.73.
        bool hit = false;
        float previous = std::numeric_limits<float>::infinity();
        for (int i = 0; i < kAdvanceSteps && t <= maxDistance && std::isfinite(t); ++i) {
            const float gap = BoxPointDistance(s, o + d * t) - r;
            if (gap <= kContact) {
                hit = true;
                break;
            }
            if (gap >= previous) {
                break; // the distance is convex in t: once it grows it never shrinks again
            }
            previous = gap;
            t += gap;
        }
        if (!hit) {
            return false;
        }
        break;
    }
    }
    if (t > maxDistance) {
        return false;
    }
    out.distance = t;
    FillPoint(s, o + d * t, d, out);
    return true;
}

bool CapsuleCast(const Shape& s, const glm::vec3& p0, const glm::vec3& p1, float r, const glm::vec3& d,
    float maxDistance, CastResult& out)
{
    out = CastResult{};
    glm::vec3 onSegment;
    if (SegmentDistance(s, p0, p1, &onSegment) <= r) {
        out.startedInside = true;
        out.point = ClosestPoint(s, onSegment);
        out.normal = -d;
        return true;
    }
    if (s.kind == ShapeKind::Sphere) {
        // Exact: the sphere's centre cast backwards against the capsule.
        CastResult back;
        Shape query;
        query.kind = ShapeKind::Capsule;
        query.a = p0;
        query.b = p1;
        query.radius = r + s.radius;
        float t;
        glm::vec3 n;
        // Sliding the capsule by d past a fixed sphere gives the same contact time as sliding the
        // sphere by -d past a fixed capsule, so t can be used directly.
        if (!RayCapsule(query.a, query.b, query.radius, s.a, -d, t, n) || t > maxDistance) {
            return false;
        }
        out.distance = t;
        // The sphere stays at s.a, so the capsule has to be moved to where it stands at contact
        // before the nearest core point is taken.
        const glm::vec3 core = ClosestOnSegment(p0 + d * t, p1 + d * t, s.a);
        FillPoint(s, core, d, out);
        return true;
    }
    // Every point of the swept capsule moves at unit speed, so stepping by
    // the current gap never passes the first contact.
    float t = 0.0f;
    float previous = std::numeric_limits<float>::infinity();
    for (int i = 0; i < kAdvanceSteps && t <= maxDistance && std::isfinite(t); ++i) {
        // onSegment is refreshed on each step, so at contact it holds the core point nearest the
        // shape at this t, which FillPoint needs.
        const float gap = SegmentDistance(s, p0 + d * t, p1 + d * t, &onSegment) - r;
        if (gap <= kContact) {
            out.distance = t;
            FillPoint(s, onSegment, d, out);
            return true;
        }
        if (gap >= previous) {
            return false; // moving away: the convex distance only grows from here
        }
        previous = gap;
        t += gap;
    }
    return false;
}

} // namespace engine::physics_detail
