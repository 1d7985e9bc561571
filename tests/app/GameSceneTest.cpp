// The Game owns the 3D scene: made once, lent to the surface, switched off and
// on around loading screens.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "gfx/Scene.h"
#include "gfx/Surface.h"
#include "tests/support/TestDataFolder.h"

TEST(GameScene, InitSceneMakesOneSceneForTheSurfaceAndTheSeamSwitchesIt) {
    TestDataFolder data(TestDataFolder::kEmpty);
    AppContext::destroy();
    static uint16_t pixels[kScreenWidth * kScreenHeight];
    gPlatform = Platform();
    gPlatform.backBuffer = pixels;
    Game* game = new Game(gPlatform);
    gPlatform.game = game;
    EXPECT_EQ(game->scene, nullptr);
    game->initScene();
    Scene* scene = game->scene;
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(game->surface->scene, scene);
    game->initScene();
    EXPECT_EQ(game->scene, scene);  // kept, not made again
    EXPECT_EQ(scene->drawingEnabled, 1);
    game->setSceneDrawing(false);
    EXPECT_EQ(scene->drawingEnabled, 0);
    game->setSceneDrawing(true);
    EXPECT_EQ(scene->drawingEnabled, 1);
    AppContext::destroy();  // deletes the Game, which deletes its scene (ASan checks)
    gPlatform.game = nullptr;
}
