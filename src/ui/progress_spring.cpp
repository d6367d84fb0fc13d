/*
 * Precomputes, once per Spring, the 2×2 matrix that maps offset from the target and velocity to
 * their values one step later, using the closed-form solution for the damping regime in use.
 * update applies the matrix to the current offset and adds the target back. A damping ratio within
 * 1e-9 of 1 takes the critically damped form, and a frequency below 1e-9 keeps the identity
 * matrix.
 */
#include "ui/progress_spring.h"

#include <algorithm>
#include <cmath>

namespace otx::ui {
namespace {
constexpr double kEpsilon = 1e-9;
}

Spring::Spring(double step, double frequency, double damping)
    : step_(std::max(step, 0.0)), frequency_(std::max(frequency, 0.0)), damping_(std::max(damping, 0.0)) {
  const double w = frequency_;
  const double z = damping_;
  const double t = step_;
  if (w < kEpsilon) return;  // no spring: the state stays where it is

  if (z > 1 + kEpsilon) {
    // Over-damped: x(t) = A·e^(r1·t) + B·e^(r2·t) with two real roots.
    const double s = w * std::sqrt(z * z - 1);
    const double r1 = -w * z - s;
    const double r2 = -w * z + s;
    const double e1 = std::exp(r1 * t);
    const double e2 = std::exp(r2 * t);
    // Here r2 − r1 = 2s, which is positive because z > 1 and w > 0.
    const double inv = 1 / (r2 - r1);
    posPos_ = (r2 * e1 - r1 * e2) * inv;
    posVel_ = (e2 - e1) * inv;
    velPos_ = r1 * r2 * (e1 - e2) * inv;
    velVel_ = (r2 * e2 - r1 * e1) * inv;
  } else if (z < 1 - kEpsilon) {
    // Under-damped: x(t) = e^(−b·t)·(C·cos(a·t) + D·sin(a·t)).
    const double a = w * std::sqrt(1 - z * z);
    const double b = w * z;
    const double e = std::exp(-b * t);
    const double c = std::cos(a * t);
    const double sn = std::sin(a * t);
    posPos_ = e * (c + b / a * sn);
    posVel_ = e * sn / a;
    velPos_ = -e * sn * w * w / a;
    velVel_ = e * (c - b / a * sn);
  } else {
    // Critically damped: x(t) = (C + D·t)·e^(−w·t).
    const double e = std::exp(-w * t);
    posPos_ = e * (1 + w * t);
    posVel_ = e * t;
    velPos_ = -e * w * w * t;
    velVel_ = e * (1 - w * t);
  }
}

Spring::State Spring::update(State now, double target) const {
  const double offset = now.position - target;
  // Working in the offset makes the target the spring's rest point, so a target changed between
  // calls takes effect on the very next step.
  return State{posPos_ * offset + posVel_ * now.velocity + target,
               velPos_ * offset + velVel_ * now.velocity};
}

}  // namespace otx::ui
