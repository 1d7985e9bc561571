#pragma once
// Tweens move one or three integers from a start to an end value over a number of
// updates, shaped by an easing curve; time runs from 0 (start) to 0xFFFF (end).
#include <cstdint>
#include <memory>

constexpr int32_t kTweenEnd = 0xFFFF;

class Easing {
  public:
    virtual ~Easing() = default;
    // t in 0..0xFFFF -> 0..0xFFFF; every curve gives 0xFFFF at 0xFFFF.
    virtual int32_t value(int32_t t) const = 0;
};

// Quadratic: ease-in starts slowly, ease-out starts fast and settles.
class EaseCurve : public Easing {
  public:
    explicit EaseCurve(bool easeIn) : easeIn(easeIn ? 1 : 0) {}
    int32_t value(int32_t t) const override;
    int32_t easeIn;
};

class EaseCubic : public Easing {
  public:
    explicit EaseCubic(bool easeIn) : easeIn(easeIn ? 1 : 0) {}
    int32_t value(int32_t t) const override;
    int32_t easeIn;
};

class EaseLinear : public Easing {
  public:
    int32_t value(int32_t t) const override;
};

class Tween {
  public:
    // A null easing eases linearly.
    Tween(int32_t delayRate, int32_t speed, std::unique_ptr<Easing> easing);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // One update: waits out the delay, then advances the progress and writes the target.
    virtual void step();
    virtual bool isFinished() const { return progress == kTweenEnd; }
    // Writes the target for an eased value 0..0xFFFF.
    virtual void apply(int32_t eased) = 0;
    // Jumps to the end and writes the end value.
    void finish();

    int32_t delay = 0;
    int32_t delayRate;
    int32_t progress = 0;
    int32_t speed;
    std::unique_ptr<Easing> easing;

  protected:
    int32_t eased(int32_t t) const;
};

// from + e x (to - from) / 0xFFFF, truncated toward zero.
int32_t tweenBetween(int32_t from, int32_t to, int32_t eased);

class ValueTween : public Tween {
  public:
    ValueTween(int32_t from, int32_t to, int32_t* target, int32_t delayRate, int32_t speed,
               std::unique_ptr<Easing> easing);
    void apply(int32_t eased) override;

    int32_t from;
    int32_t to;
    int32_t* target;
};

class VectorTween : public Tween {
  public:
    // target points at three consecutive values.
    VectorTween(const int32_t from[3], const int32_t to[3], int32_t* target, int32_t delayRate,
                int32_t speed, std::unique_ptr<Easing> easing);
    void apply(int32_t eased) override;

    int32_t from[3];
    int32_t to[3];
    int32_t* target;
};
