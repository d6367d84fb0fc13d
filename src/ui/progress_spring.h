#pragma once
// A damped harmonic oscillator advanced in fixed time steps. The step
// coefficients come from the closed-form solution of
//   x'' + 2·damping·frequency·x' + frequency²·x = 0
// so a step is exact for any step length: the motion does not depend on the
// frame rate and cannot blow up. Damping below 1 overshoots and settles,
// 1 is the fastest approach without overshoot, above 1 creeps in slowly.

namespace otx::ui {

class Spring {
 public:
  // `step` in seconds; `frequency` is the angular frequency (radians per
  // second); `damping` the damping ratio. Negative values count as 0.
  Spring(double step, double frequency, double damping);

  struct State {
    double position = 0;
    double velocity = 0;
  };
  // The state one step later, moving towards `target`.
  State update(State now, double target) const;

  double step() const { return step_; }
  double frequency() const { return frequency_; }
  double damping() const { return damping_; }

 private:
  double step_, frequency_, damping_;
  // new offset   = posPos·offset + posVel·velocity
  // new velocity = velPos·offset + velVel·velocity   (offset = position − target)
  double posPos_ = 1, posVel_ = 0, velPos_ = 0, velVel_ = 1;
};

}  // namespace otx::ui
