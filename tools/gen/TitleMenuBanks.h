#pragma once
// The title menu's banks, in the menus' steel-and-amber look.
#include "tools/BspWriter.h"

// "textures\font_big.bsp": the items and titles of the title menu and the garage.
// Palette 0 plain (white on a dark outline), 1 the shadow and accent (amber),
// 2 the selected item (warm white on deep amber).
BspBank makeBigFont();
// "textures\selection.bsp": sprite 0 the glowing bar under a selected item, centred
// on the point it is drawn at.
BspBank makeSelectionBar();
// "textures\softkeys.bsp": sprite 0 the confirm icon (left soft key), 1 the back icon
// (right soft key), each drawn at its top-left corner; palette 0 steel, 1 amber.
BspBank makeSoftKeyIcons();
// "textures\menu_arrows.bsp": sprites 0 up, 1 down, 2 left, 3 small up, 4 small
// down, 5 right, each centred across on the point it is drawn at, its top there;
// palette 0 steel, 1 amber.
BspBank makeMenuArrows();
// "textures\redline.bsp": sprite 0 the screen-wide rule of the tip page.
BspBank makeRedline();
// "textures\font_arial_13pt.bsp": the plain body text of the tip page and the garage
// (palettes 0 white, 1 light steel, 2 amber, 3 grey).
BspBank makeBodyFont();
// "textures\font_kenyan_coffee_14pt.bsp": the slanted display face of the tip titles
// (palette 5, amber) and the garage's car names (palette 0, white); 1 light steel,
// 2 gold, 3 grey, 4 red.
BspBank makeDisplayFont();
