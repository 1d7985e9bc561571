// The crash tumbles: frame counts, fast flags and pinned frames; the limits every
// frame keeps (rotations, turn per frame, heights, path bends, rest); the picks;
// and the film strips kept as hashes of pictures a person looked at
// (crash-strips/crash_NN.png in the build folder).
#include "world/CrashAnimation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>
#include <string>

#include "tests/gfx/TestPng.h"
#include "tests/world/CrashFilmStrip.h"

namespace {

const int kFrameCounts[kCrashAnimationCount] = {
    39, 100, 43,  65,  73, 77, 103, 160, 59,  28, 69, 111, 117, 104, 103, 103, 78,
    78, 111, 111, 115, 41, 93, 93,  78,  101, 81, 81, 59,  61,  61,  79,  61,  81};

// Hashes of the film strips as they were looked at.
const uint64_t kStripHashes[kCrashAnimationCount] = {
    0x76a5385a4a9d6fedull, 0x02cee08c7427e0edull, 0x673b9547a3e94f9dull, 0x1d74484f35a8e78aull,
    0x17fa58f661f5faccull, 0x997c2b58a8ec5081ull, 0x6635cc9b05c926ffull, 0x11c4ab284454ebe1ull,
    0xcf7cfc4ec1c063d0ull, 0x1d41fbb9e29e279aull, 0x0ec1a4edabb80d8dull, 0x0de84f40986f60c0ull,
    0x99bf3d91edf18d72ull, 0xe7e2e29eb99fd5f7ull, 0xf861defd996ad3a3ull, 0x6b7d4d9745af9d47ull,
    0x7f32cfcd1de358d2ull, 0x416d2de2019ee2faull, 0xd694e6abb6a4f60dull, 0x09cd884254f0bffeull,
    0x5402f6f9d04d80c0ull, 0xccba6129a1ee29e4ull, 0x12be1e5a7c72e545ull, 0x6e728f0c6168ab64ull,
    0x82921b8ca0b92a8aull, 0xa76508e79680ab38ull, 0x64ff07e1266aa343ull, 0x4bfde17efb4a1d5full,
    0x0ec3cdd89cbc563eull, 0x57e94e7d3559e197ull, 0x5ff5ef6f42a0ecf4ull, 0x45f9d2da12c66a83ull,
    0xff308f3d718a4419ull, 0x36ba34e1f2ee3207ull,
};

// The last frames ease to rest and may sink below the road; none of the recipes
// spends more frames on that than this.
constexpr int kSettleAllowance = 20;

int64_t dot(const int32_t* a, const int32_t* b) {
    return int64_t{a[0]} * b[0] + int64_t{a[1]} * b[1] + int64_t{a[2]} * b[2];
}

}  // namespace

TEST(CrashAnimationTable, CountsFastFlagsAndPinnedFrames) {
    const CrashAnimation* t = crashAnimationTable();
    ASSERT_EQ(t, crashAnimationTable());  // built once
    for (int i = 0; i < kCrashAnimationCount; ++i) {
        EXPECT_EQ(t[i].frameCount, kFrameCounts[i]) << i;
        EXPECT_EQ(crashAnimationFast[i], i >= 20 ? 1 : 0) << i;
        for (int f = t[i].frameCount; f < kCrashFrameLimit; ++f) {
            const CrashFrame& fr = t[i].frames[f];
            EXPECT_EQ(fr.offset, Vec3()) << i << " " << f;
            EXPECT_EQ(fr.rotation.r[0][0], 0) << i << " " << f;
        }
    }
    const int32_t first[3][3] = {{16350, -43, 1057}, {166, 16272, -1902}, {-1045, 1909, 16239}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(t[0].frames[0].rotation.r[r][c], first[r][c]);
    EXPECT_EQ(t[0].frames[0].offset, Vec3(0, 10, 0));
    EXPECT_EQ(t[0].frames[38].offset, Vec3(301, 1, -273));
    EXPECT_EQ(t[7].frames[159].offset, Vec3(-663, -15, 3475));
    EXPECT_EQ(t[20].frames[0].offset, Vec3(0, 10, 320));
    EXPECT_EQ(t[20].frames[1].offset.y, 20);
    EXPECT_EQ(t[20].frames[2].offset.y, 30);
}

TEST(CrashAnimationTable, EveryFrameKeepsTheLimits) {
    const CrashAnimation* t = crashAnimationTable();
    const int64_t one = int64_t{kUnit} * kUnit;
    // The trace of R(f) R(f+1)^T is 1 + 2 cos(turn): at most an eighth of a turn.
    const int64_t minTrace = 648060000;  // (1 + 2 cos 45 deg) x 2^28, rounded down
    for (int i = 0; i < kCrashAnimationCount; ++i) {
        const CrashAnimation& a = t[i];
        const int n = a.frameCount;
        for (int f = 0; f < n; ++f) {
            SCOPED_TRACE(testing::Message() << "animation " << i << " frame " << f);
            const CrashFrame& fr = a.frames[f];
            const auto& r = fr.rotation.r;
            for (int p = 0; p < 3; ++p) {
                for (int q = p; q < 3; ++q) {
                    const int64_t want = p == q ? one : 0;
                    EXPECT_LE(std::abs(dot(r[p], r[q]) - want), one / 512) << p << q;
                }
            }
            EXPECT_EQ(fr.rotation.tx | fr.rotation.ty | fr.rotation.tz, 0);
            if (f + 1 < n) {
                const auto& s = a.frames[f + 1].rotation.r;
                EXPECT_GE(dot(r[0], s[0]) + dot(r[1], s[1]) + dot(r[2], s[2]), minTrace);
            }
            if (f < n - kSettleAllowance) {
                // On or above the road, and so is every corner of the body.
                EXPECT_GE(fr.offset.y, 0);
                EXPECT_GE(fr.offset.y, crashBoxLift(fr.rotation));
            } else {
                EXPECT_GE(fr.offset.y, -16);
            }
            if (f >= 2) {
                // Bends of the path turn into velocity changes: keep them gentle.
                const Vec3& a0 = a.frames[f - 2].offset;
                const Vec3& a1 = a.frames[f - 1].offset;
                EXPECT_LE(std::abs(a0.x + fr.offset.x - 2 * a1.x), 3);
                EXPECT_LE(std::abs(a0.z + fr.offset.z - 2 * a1.z), 3);
            }
        }
        // At rest: the last frames repeat, standing upright.
        for (int f = n - 3; f < n; ++f) {
            EXPECT_EQ(a.frames[f].offset, a.frames[n - 1].offset) << i;
            EXPECT_EQ(a.frames[f].rotation, a.frames[n - 1].rotation) << i;
        }
        const auto& last = a.frames[n - 1].rotation.r;
        EXPECT_EQ(last[1][1], kUnit) << i;
    }
}

TEST(CrashAnimationPicks, RowsByKindClassAndContact) {
    struct Case {
        int32_t kind, speed, contact;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {kCrashHeadOn, 160, 0, {20, 22, 27, 28, 31}},
        {kCrashHeadOn, 160, 1, {23, 26, 31}},
        {kCrashHeadOn, 120, 1, {23, 26, 29, 30}},
        {kCrashHeadOn, 90, 0, {21, 32}},
        {kCrashNoPartner, 100, 0, {3, 2}},
        {kCrashNoPartner, 151, 0, {24, 4}},
        {kCrashParallel, 50, 0, {25, 11, 12}},
        {kCrashCrossing, 101, 0, {14, 13}},
    };
    Lcg rng(77);
    for (const Case& c : cases) {
        std::vector<int32_t> seen;
        for (int k = 0; k < 200; ++k) {
            const int32_t id = pickCrashAnimation(c.kind, crashSpeedClass(c.speed), c.contact, rng);
            EXPECT_NE(std::find(c.ids.begin(), c.ids.end(), id), c.ids.end())
                << c.kind << " " << c.speed << " " << id;
            if (std::find(seen.begin(), seen.end(), id) == seen.end()) seen.push_back(id);
        }
        EXPECT_EQ(seen.size(), c.ids.size()) << c.kind << " " << c.speed;
    }
    // The draw is the generator's step and modulo.
    Lcg a(1234), b(1234);
    const int32_t id = pickCrashAnimation(kCrashHeadOn, 0, 0, a);
    EXPECT_EQ(id, crashAnimationPicks[1][0].ids[b.nextBelow(5)]);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(pickCrashAnimation(4, 0, 0, a), 0);
    EXPECT_EQ(pickCrashAnimation(-1, 0, 0, a), 0);
    EXPECT_EQ(pickCrashAnimation(kCrashHeadOn, 2, 2, a), 0);
    EXPECT_EQ(a.seed, b.seed);  // nothing drawn for a row that does not exist
}

TEST(CrashAnimationTable, FilmStripsAsLookedAt) {
    const std::string dir = std::string(KORVANE_BINARY_DIR) + "/crash-strips";
    mkdir(dir.c_str(), 0755);
    const CrashAnimation* t = crashAnimationTable();
    for (int i = 0; i < kCrashAnimationCount; ++i) {
        const filmstrip::Picture p = filmstrip::draw(t[i]);
        char name[64];
        std::snprintf(name, sizeof name, "/crash_%02d.png", i);
        testpng::write565(dir + name, p.px.data(), p.w, p.h, 1);
        EXPECT_EQ(filmstrip::hash(p), kStripHashes[i]) << "see crash-strips" << name;
    }
}
