// The body's matrices and the wheel animation of a built car and motorbike: the
// flattened shadow, the off-road roll, the motorbike's lean, the wheel bend and
// bounce, and the wheel texture frames.
#include <gtest/gtest.h>

#include "tests/world/CarEffectsFixture.h"
#include "world/CrashAnimation.h"

namespace {

Vec3 through(const Matrix34& m, int32_t x, int32_t y, int32_t z) {
    return m.transform(Vec3(x, y, z));
}

// The first crash animation with at least n frames.
int32_t animationWithFrames(Car& car, int32_t n) {
    // Asks for frame n - 1 under each id and accepts the first id where clamping leaves it
    // unchanged. The search writes to the car: on success it stays in that animation at frame n -
    // 1, which callers use as their crash state. With no match the result is -1 and the car keeps
    // the last id tried.
    for (int32_t id = 0; id < 64; ++id) {
        car.crashAnimation = id;
        car.crashFrame = n - 1;
        if (car.clampedCrashFrame() == n - 1) return id;
    }
    return -1;
}

class CarBodyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        car = effectsfixture::builtCar(0);
        ASSERT_TRUE(car && car->model);
        // An eye away from the origin gives the stack a view that is not identity, so a part
        // matrix built without the view would not match.
        scene.beginFrame(Vec3(100, 400, 900), 0, 0, 0);
    }
    TestDataFolder data;
    std::unique_ptr<Car> car;
    Scene scene;
};

TEST_F(CarBodyTest, ShadowLiesFlatOnTheRoadUprightAndCrashing) {
    // Height 140 differs from the road's 20, so a shadow drawn at the car's own height would be
    // noticed.
    car->position = Vec3(50, 140, -30);
    car->roadHeight = 20;
    // World space on the stack, so the matrix maps model points to the world.
    scene.queue->resetStack(Matrix34::identity());
    for (int crash = 0; crash < 2; ++crash) {
        if (crash) {
            ASSERT_GE(animationWithFrames(*car, 6), 0);
        }
        // The reference is used before popMatrix, while the pushed matrix is still on the stack.
        // The depth check afterwards shows that the call pushed exactly one.
        const Matrix34& m = car->pushShadowMatrix(scene, Matrix34::identity(), 300);
        for (const Vec3& p : {Vec3(30, -50, 70), Vec3(-40, 200, -90), Vec3(0, 77, 0)})
            EXPECT_EQ(through(m, p.x, p.y, p.z).y, 20) << crash;
        EXPECT_EQ(through(m, 0, 0, 0), Vec3(50, 20, -30)) << crash;
        scene.queue->popMatrix();
        EXPECT_EQ(scene.queue->depth(), 1);
    }
}

TEST_F(CarBodyTest, OffRoadCrashOnlyRolls) {
    ASSERT_GE(animationWithFrames(*car, 4), 0);
    // The expected roll is 96 at frame 3, which is 32 a frame, and its sign flips when reversing.
    car->crashFrame = 3;
    for (bool reversing : {false, true}) {
        car->flags = kCarOffRoadCrash | (reversing ? kCarReversing : 0u);
        const Matrix34 got =
            car->pushPartMatrix(scene, Matrix34::identity(), 10, 20, 30, Vec3(1, 2, 3));
        scene.queue->popMatrix();
        // With the part popped, the top is the view again, so the expected matrix is built from
        // the same base. The order matters: translation, then Y, X, Z, then the roll. The crash
        // frame's own matrix is left out on purpose, as this kind of crash does not use it.
        Matrix34 want = scene.queue->top();
        want.translateLocal(car->position.x + 1, car->position.y + 2, car->position.z + 3);
        want.rotateY(20);
        want.rotateX(10);
        want.rotateZ(30);
        want.rotateX(reversing ? 96 : -96);
        EXPECT_EQ(got, want) << reversing;
    }
}

TEST(CarBody, MotorbikeLeansUpToAQuarterTurnNegatedWhenMirrored) {
    TestDataFolder data;
    auto bike = effectsfixture::builtCar(9);
    ASSERT_TRUE(bike && bike->isMotorbike());
    ASSERT_GE(animationWithFrames(*bike, 12), 0);
    Scene scene;
    scene.beginFrame(Vec3(0, 200, 500), 0, 0, 0);
    struct Row {
        int32_t frame;
        uint8_t side;
        int32_t lean;
    };
    // The lean is 64 a frame: frame 2 gives 128 and frame 8 gives 512, a quarter of the 2048 turn.
    // Frame 11 would give 704 and is held at 512; side 1 turns frame 5's 320 into -320.
    for (const Row& r : {Row{2, 0, 128}, Row{8, 0, 512}, Row{11, 0, 512}, Row{5, 1, -320}}) {
        bike->crashFrame = r.frame;
        bike->crashSide = r.side;
        const Matrix34 got = bike->pushPartMatrix(scene, Matrix34::identity(), 0, 0, 0, Vec3());
        scene.queue->popMatrix();
        Matrix34 want = scene.queue->top();
        want.translateLocal(bike->position.x, bike->position.y, bike->position.z);
        if (r.side)
            want.multiplyMirrorX(bike->crashFrameMatrix().rotation);
        else
            want.multiply(bike->crashFrameMatrix().rotation);
        want.rotateZ(r.lean);
        EXPECT_EQ(got, want) << r.frame;
    }
}

TEST_F(CarBodyTest, WheelsBendBounceAndTurnTheirTexture) {
    car->animateWheels = 1;
    // Index 23 being filled means that all 24 vertices read below exist.
    ASSERT_GE(car->wheelVertices[23], 0);
    car->sliding = 1;
    car->steering = 4096;
    car->shakeSeed = 0;
    car->driveSpeed = 0;
    car->animateBody();
    // One X shift for each run of four wheel vertices, picked by i / 4, symmetric about zero.
    // Heights must stay at rest because the shake seed is 0.
    const int32_t want[6] = {-12, -8, -4, 4, 8, 12};
    for (int i = 0; i < 24; ++i) {
        const Vertex& v = car->model->vertices[car->wheelVertices[i]];
        EXPECT_EQ(v.objectX - car->wheelRestX[i], want[i / 4]) << i;
        EXPECT_EQ(v.objectY, car->wheelRestY[i]) << i;
    }
    EXPECT_EQ(car->wheelFrame, 0);
    EXPECT_EQ(car->wheelFaces[0]->texture, car->wheelTextures[0].get());

    // Bounce: seed 100 drops every wheel vertex by 11.
    car->sliding = 0;
    car->steering = 0;
    car->shakeSeed = 100;
    car->driveSpeed = 40;
    // Frame 0 is for standing still; once moving, the animation alternates between 1 and 2 and
    // does not return to 0.
    const int32_t frames[4] = {1, 2, 1, 2};
    for (int f : frames) {
        car->animateBody();
        EXPECT_EQ(car->wheelFrame, f);
        EXPECT_EQ(car->wheelFaces[0]->texture, car->wheelTextures[f].get());
    }
    for (int i = 0; i < 24; ++i) {
        const Vertex& v = car->model->vertices[car->wheelVertices[i]];
        // Four calls have run and the drop is still 11, so the shift is taken from the rest
        // position and does not build up. X is back at rest for the same reason.
        EXPECT_EQ(v.objectY - car->wheelRestY[i], -11) << i;
        EXPECT_EQ(v.objectX, car->wheelRestX[i]) << i;
    }
}

TEST_F(CarBodyTest, BendByGearAndDriftWithoutDividingByZero) {
    car->steering = 2000;
    car->gear = 3;
    car->gears[0].turnRate = 400;
    car->gears[2].turnRate = 200;
    // Steering scaled by the current gear's turn rate over the first gear's: 2000 x 200 / 400 =
    // 1000. Gear 3 reads gears[2]. With a first rate of 0 the steering is returned unscaled.
    EXPECT_EQ(car->wheelBend(), 1000);
    car->gears[0].turnRate = 0;
    EXPECT_EQ(car->wheelBend(), 2000);
    car->drifting = 1;
    car->slideAngle = -300;
    // While drifting the bend is -16 times the slide angle and ignores steering: -300 gives 4800,
    // cut to 4096, and 100 gives -1600.
    EXPECT_EQ(car->wheelBend(), 4096);  // limited
    car->slideAngle = 100;
    EXPECT_EQ(car->wheelBend(), -1600);
}

}  // namespace
