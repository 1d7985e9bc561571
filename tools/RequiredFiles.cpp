/*
 * Builds the list of data names the game opens and tests a data folder against such a list. The
 * list is a fixed table of literals followed by the vehicle and traffic names, put together on the
 * first call of requiredFiles and kept for the rest of the program. An entry holds a bare pointer
 * to its name, so the strings behind the added names live in statics of their own.
 * missingRequiredFiles points the shared data root at the folder, opens each name with its flags
 * and puts the former root back before it returns.
 */
#include "tools/RequiredFiles.h"

#include "core/ArchiveIndex.h"
#include "platform/HostFiles.h"
#include "tools/gen/TrafficFiles.h"
#include "tools/gen/Vehicles.h"

namespace {

// The list with the vehicles' files added: many names built from the vehicle tables.
std::vector<RequiredFile> withVehicles(const std::vector<RequiredFile>& names) {
    // Static because the entries pushed below keep only c_str() pointers into these strings. With
    // a plain local the strings would die at the return and the vehicle entries would point at
    // freed memory. Const matters too, since growing or changing the vector later could move the
    // characters the pointers refer to. The vehicle tables are walked once, on the first call.
    static const std::vector<vehicle::VehicleName> vehicles = vehicle::vehicleRequiredFiles();
    // A copy, so the caller's table stays as it is. Only pointers and flags are copied; the text
    // behind them is shared by both lists, which works because string literals last as long as the
    // program.
    std::vector<RequiredFile> all = names;
    // The reference matters: v stands for the string inside the static vector. A loop by value
    // would take c_str() from a copy that ends with each pass and leave a dangling pointer. Each
    // vehicle entry brings its own flags, so files opened in different ways can stand side by side
    // in the list.
    for (const vehicle::VehicleName& v : vehicles) all.push_back({v.name.c_str(), v.flags});
    // The traffic vehicles (Track::loadTraffic).
    static const std::vector<std::string> traffic = vehicle::trafficRequiredFiles();
    // Traffic names come as plain strings with no flags beside them, so they all get
    // kOpenDataFile. A traffic file opened in another way would need a flag of its own, as the
    // vehicle entries have. The loop takes a reference for the same reason as the one above.
    for (const std::string& name : traffic) all.push_back({name.c_str(), kOpenDataFile});
    // The order is fixed table, vehicles, traffic, and nothing is sorted or merged. With 3 names
    // in the table, 2 vehicle files and 1 traffic file the result has 6 entries, even if two of
    // them spell the same name.
    return all;
}

}  // namespace

// Both statics are filled on the first call; later calls only hand back the reference. An entry
// written as a name alone takes the default flag kOpenDataFile, while the widget menu images state
// kOpenDataWhole. When a loader gains a file, add it to that loader's group with the flags the
// loader passes, or the check will test another way of opening than the game uses. Names in the
// table must be literals or otherwise outlive the list, because RequiredFile does not own its
// text.
const std::vector<RequiredFile>& requiredFiles() {
    // Each loader adds the names it opens here, as the code spells them.
    static const std::vector<RequiredFile> names = {
        // The sound samples (SoundManager::loadAll).
        {"Sounds\\pickup_item.wav"}, {"Sounds\\pick_up_nitro.wav"}, {"Sounds\\big_crash.wav"},
        {"Sounds\\brake.wav"}, {"Sounds\\clutch.wav"}, {"Sounds\\drift.wav"},
        {"Sounds\\helicopter_loop.wav"}, {"Sounds\\impact_wall.wav"}, {"Sounds\\nitro_boost.wav"},
        {"Sounds\\object_impact_woodblock.wav"}, {"Sounds\\police_siren_slow.wav"},
        {"Sounds\\superdrift.wav"}, {"Sounds\\hi_rpm.wav"}, {"Sounds\\low_rpm.wav"},
        {"Sounds\\meddium_rpm.wav"}, {"Sounds\\motor_rpm.wav"}, {"Sounds\\muscle.wav"},
        {"Sounds\\roar.wav"}, {"Sounds\\start.wav"}, {"Sounds\\back.wav"},
        {"Sounds\\confirm.wav"}, {"Sounds\\confirm_big.wav"}, {"Sounds\\move.wav"},
        {"Sounds\\m_debriefing.wav"}, {"Sounds\\m_lose.wav"}, {"Sounds\\m_title.wav"},
        {"Sounds\\m_win.wav"}, {"Sounds\\switch_on.wav"}, {"Sounds\\1.wav"}, {"Sounds\\1st.wav"},
        {"Sounds\\2.wav"}, {"Sounds\\2nd.wav"}, {"Sounds\\3.wav"}, {"Sounds\\3rd.wav"},
        {"Sounds\\go.wav"}, {"Sounds\\lastplace.wav"}, {"Sounds\\grind_loop.wav"},
        {"Sounds\\landing.wav"},
        // The maker's logo and the front-end art of the Game (sprite banks).
        {"textures\\drenmoor.bsp"}, {"textures\\splash.bsp"}, {"textures\\menu.bsp"},
        {"textures\\font_arial_12pt_outline.bsp"}, {"textures\\font_arial_12pt_outline_bold.bsp"},
        // The results screen's own art (ProgressScreen::loadArt).
        {"textures\\dollar.bsp"}, {"textures\\font20pt_title1.bsp"},
        {"textures\\font_big_gradient.bsp"},
        // The small one-line font (BitmapFont::load).
        {"textures\\Fonth5w6.fnt"},
        // The race camera's crash shots (Camera::loadPaths).
        {"game\\camera.bin"},
        // Championship data and the race's skid marks.
        {"game\\champion.cfg"}, {"textures\\skidmark_dark.rle"}, {"textures\\skidmark_light.rle"},
        // The HUD's small font and its sheet.
        {"textures\\interf\\font_small.fnt"}, {"textures\\interf\\font_small2.rle"},
        // Glyph-sheet fonts of the menus and the HUD.
        {"fonts\\conversation.raw"}, {"fonts\\conversation.string"},
        {"fonts\\menu.raw"}, {"fonts\\menu.string"},
        {"fonts\\congratsfont.raw"}, {"fonts\\congratsfont.string"},
        {"fonts\\menucashfont.raw"}, {"fonts\\menucashfont.string"},
        {"fonts\\padkeys.raw"}, {"fonts\\padkeys.string"},
        {"fonts\\menufont.raw"}, {"fonts\\menufont.string"},
        {"fonts\\submenufont.raw"}, {"fonts\\submenufont.string"},
        {"fonts\\menucashfont2.raw"}, {"fonts\\menucashfont2.string"},
        {"fonts\\radarfont.raw"}, {"fonts\\radarfont.string"},
        {"fonts\\radarbigfont_red.raw"}, {"fonts\\radarbigfont_red.string"},
        // The widget menus' images (getBmpImage, getTgaImage).
        {"ui\\menu\\toptitlebar.bmp", kOpenDataWhole},
        {"ui\\menu\\submenubar_nml.tga", kOpenDataWhole},
        {"ui\\menu\\submenubar_sel.tga", kOpenDataWhole},
        {"ui\\menu\\arrow_up.bmp", kOpenDataWhole}, {"ui\\menu\\arrow_down.bmp", kOpenDataWhole},
        {"ui\\menu\\scroll_up_normal.bmp", kOpenDataWhole},
        {"ui\\menu\\scroll_down_normal.bmp", kOpenDataWhole},
        {"ui\\menu\\scroll_up_selected.bmp", kOpenDataWhole},
        {"ui\\menu\\scroll_down_selected.bmp", kOpenDataWhole},
        {"ui\\menu\\popup_sel_off.bmp", kOpenDataWhole},
        {"ui\\menu\\popup_sel_on.bmp", kOpenDataWhole},
        {"ui\\menu\\skey_left.bmp", kOpenDataWhole}, {"ui\\menu\\skey_right.bmp", kOpenDataWhole},
        {"ui\\menu\\skey_top_left.bmp", kOpenDataWhole},
        {"ui\\menu\\skey_bottom_left.bmp", kOpenDataWhole},
        {"ui\\menu\\skey_top_right.bmp", kOpenDataWhole},
        {"ui\\menu\\skey_bottom_right.bmp", kOpenDataWhole},
        // The title menu (SharedMenu::loadSheets), its help and about pages for the five
        // offered languages, and the loading screen's tip page.
        {"textures\\font_big.bsp"}, {"textures\\selection.bsp"}, {"textures\\softkeys.bsp"},
        {"textures\\menu_arrows.bsp"},
        {"game\\helpen.txt"}, {"game\\helpfr.txt"}, {"game\\helpde.txt"},
        {"game\\helpsp.txt"}, {"game\\helpit.txt"},
        {"game\\abouten.txt"}, {"game\\aboutfr.txt"}, {"game\\aboutde.txt"},
        {"game\\aboutsp.txt"}, {"game\\aboutit.txt"},
        {"textures\\font_arial_13pt.bsp"}, {"textures\\font_kenyan_coffee_14pt.bsp"},
        {"textures\\redline.bsp"}, {"textures\\ladies.bsp"},
        // The tuning table (loadTuningConfig).
        {"game\\tuning.cfg"},
        // The configuration tables (Game::readGameConfig, Game::readAiConfig) and the
        // offered languages (loadLanguage; the Chinese ones fall back to English).
        {"game\\game.cfg"}, {"game\\ia.cfg"},
        {"Game\\langen.txt"}, {"Game\\langfr.txt"}, {"Game\\langde.txt"},
        {"Game\\langsp.txt"}, {"Game\\langit.txt"},
        // The race HUD (RaceHud::loadResources, the Minimap, the MoneyPopupQueue).
        {"textures\\interf\\hud\\vir_g.rle"}, {"textures\\interf\\hud\\eping_g.rle"},
        {"textures\\rpm.bsp"}, {"textures\\font_pos.bsp"},
        {"textures\\interf\\hud\\moneyfont.rle"}, {"textures\\beatemall_icon.bsp"},
        {"textures\\interf\\hud\\font_actionwords.rle"},
        {"textures\\interf\\hud\\font_chasehudtext.rle"},
        {"textures\\font_ingame_yellow.bsp"}, {"textures\\nitro.bsp"}, {"textures\\reporter.bsp"},
        {"textures\\interf\\hud\\copchase.rle"}, {"textures\\interf\\hud\\camera.rle"},
        {"textures\\interf\\hud\\copup.rle"}, {"textures\\interf\\hud\\copupright.rle"},
        {"textures\\interf\\hud\\copright.rle"}, {"textures\\interf\\hud\\copdownright.rle"},
        {"textures\\interf\\hud\\copdown.rle"}, {"textures\\interf\\hud\\copdownleft.rle"},
        {"textures\\interf\\hud\\copleft.rle"}, {"textures\\interf\\hud\\copupleft.rle"},
        {"textures\\interf\\hud\\igm_softkey.rle"},
        {"textures\\interf\\hud\\wantedgrey.rle"}, {"textures\\interf\\hud\\wantedblue.rle"},
        {"textures\\interf\\hud\\wantedviolet.rle"}, {"textures\\interf\\hud\\wantedred.rle"},
        {"textures\\interf\\hud\\wantedflare.rle"}, {"textures\\wanted.bsp"},
        {"textures\\interf\\RaceTxt\\icon_exclaim01.rle"},
        {"textures\\interf\\RaceTxt\\icon_exclaim02.rle"},
        {"textures\\interf\\RaceTxt\\icon_skull01.rle"},
        {"textures\\interf\\RaceTxt\\icon_skull02.rle"},
        {"textures\\interf\\RaceTxt\\n2o_01.rle"}, {"textures\\interf\\RaceTxt\\n2o_02.rle"},
        {"textures\\interf\\RaceTxt\\n2o_03.rle"},
        {"textures\\interf\\hud\\nitro1_01.rle"}, {"textures\\interf\\hud\\nitro1_02.rle"},
        {"textures\\interf\\hud\\nitro1_03.rle"}, {"textures\\interf\\hud\\nitro2_01.rle"},
        {"textures\\interf\\hud\\nitro2_02.rle"}, {"textures\\interf\\hud\\nitro2_03.rle"},
        {"textures\\interf\\hud\\nitro3_01.rle"}, {"textures\\interf\\hud\\nitro3_02.rle"},
        {"textures\\interf\\hud\\nitro3_03.rle"},
        {"textures\\interf\\1st2nd3rd_ingame.rle"},
        {"Textures\\interf\\hud\\minimapdot.rle"},
        {"textures\\interf\\hud\\moneyfontsmall.rle"},
        // The police helicopter (PoliceHelicopter::PoliceHelicopter).
        {"objects\\police_helico_body.vobj"}, {"objects\\police_helico_trotor.vobj"},
        {"objects\\police_helico_mrotor.vobj"}, {"objects\\police_helico.rle"},
        {"objects\\police_helico_night.rle"}, {"Textures\\rotor.rle"},
        // The textures every track loads (Track::Track): the named sprites and the effects.
        {"textures\\light.rle"}, {"textures\\stop.rle"}, {"textures\\gyro.rle"},
        {"textures\\green.rle"}, {"textures\\nitro.rle"}, {"textures\\cash500.rle"},
        {"textures\\cash1000.rle"}, {"textures\\spotlight.rle"}, {"textures\\smoke.rle"},
        {"textures\\smoke1.rle"}, {"textures\\smoke2.rle"}, {"textures\\smoke3.rle"},
        {"textures\\smoke1_half.rle"}, {"textures\\smoke2_half.rle"},
        {"textures\\smoke3_half.rle"}, {"textures\\boost1b.rle"}, {"textures\\boost2b.rle"},
        {"textures\\boost3b.rle"},
        // The car effects (NeonGlow, SparkPool, LightTrails, SpeedTrail) and the snow.
        {"textures\\neon_red.rle"}, {"textures\\neon_orange.rle"}, {"textures\\neon_yellow.rle"},
        {"textures\\neon_purple.rle"}, {"textures\\neon_green.rle"}, {"textures\\neon_blue.rle"},
        {"textures\\neon_cyan.rle"}, {"textures\\bigspark1.rle"}, {"textures\\gradient_spark.rle"},
        {"textures\\gradient_trail4.rle"}, {"textures\\speedtrail.rle"}, {"textures\\snow.bsp"},
        // The six city tracks in both directions (Track::Track) and the arrow boards every
        // name ending "bigarrow.rle" loads.
        {"tracks\\track16\\track16.cfg"}, {"tracks\\track16\\track16r.cfg"}, {"tracks\\track16\\track16.trk"},
        {"tracks\\track16\\track16r.trk"}, {"tracks\\track16\\track16.bg"},
        {"tracks\\track13\\track13.cfg"}, {"tracks\\track13\\track13r.cfg"}, {"tracks\\track13\\track13.trk"},
        {"tracks\\track13\\track13r.trk"}, {"tracks\\track13\\track13.bg"},
        {"tracks\\track03\\track03.cfg"}, {"tracks\\track03\\track03r.cfg"}, {"tracks\\track03\\track03.trk"},
        {"tracks\\track03\\track03r.trk"}, {"tracks\\track03\\track03.bg"},
        {"tracks\\track07\\track07.cfg"}, {"tracks\\track07\\track07r.cfg"}, {"tracks\\track07\\track07.trk"},
        {"tracks\\track07\\track07r.trk"}, {"tracks\\track07\\track07.bg"},
        {"tracks\\track10\\track10.cfg"}, {"tracks\\track10\\track10r.cfg"}, {"tracks\\track10\\track10.trk"},
        {"tracks\\track10\\track10r.trk"}, {"tracks\\track10\\track10.bg"},
        {"tracks\\track14\\track14.cfg"}, {"tracks\\track14\\track14r.cfg"}, {"tracks\\track14\\track14.trk"},
        {"tracks\\track14\\track14r.trk"}, {"tracks\\track14\\track14.bg"},
        {"tracks\\track10\\bigarrow.rle"}, {"tracks\\track10\\bigarrow2.rle"},
        {"tracks\\track10\\bigarrow3.rle"}, {"tracks\\track10\\bigarrow4.rle"},
        // The garage (GarageView, FrontEndMenu): the room, the parts, the reflections,
        // the screens' banks and fonts.
        {"objects\\garage.vobj"}, {"objects\\garage.rle"}, {"objects\\garage_tv.vobj"},
        {"objects\\garage_tv.rle"}, {"objects\\garage_door.vobj"}, {"objects\\garage_poster.vobj"},
        {"objects\\garage_poster.rle"}, {"objects\\engine.rle"},
        {"objects\\Engine_1.vobj"}, {"objects\\Engine_2.vobj"}, {"objects\\Engine_3.vobj"},
        {"objects\\Engine_4.vobj"}, {"objects\\Engine_5.vobj"},
        {"objects\\Gearbox_1.vobj"}, {"objects\\Gearbox_2.vobj"}, {"objects\\Gearbox_3.vobj"},
        {"objects\\Gearbox_4.vobj"}, {"objects\\Gearbox_5.vobj"},
        {"objects\\Exhaust_1.vobj"}, {"objects\\Exhaust_2.vobj"}, {"objects\\Exhaust_3.vobj"},
        {"objects\\Exhaust_4.vobj"}, {"objects\\Exhaust_5.vobj"}, {"objects\\Exhaust_6.vobj"},
        {"objects\\Exhaust_7.vobj"}, {"objects\\Exhaust_8.vobj"}, {"objects\\Exhaust_9.vobj"},
        {"textures\\interf\\envsky.rle"}, {"textures\\interf\\envsky_none.rle"},
        {"textures\\menu_items.bsp"}, {"textures\\arcade_interface_elements.bsp"},
        {"textures\\tuning_icons.bsp"}, {"textures\\car_logos.bsp"}, {"textures\\girl_outlines.bsp"},
        {"textures\\animated_arrow.bsp"}, {"textures\\race_icons.bsp"}, {"textures\\gradients.bsp"},
        {"textures\\car_choosing_scrollbar.bsp"}, {"textures\\font16pt_Kartika.bsp"},
        {"fonts\\sheetfont.raw"}, {"fonts\\sheetfont.string"},
        // The city and race select (EarthGlobe, FrontEndMenu): the Earth, the TV set,
        // the markers and the track maps.
        {"textures\\earth.bsp"}, {"textures\\tv_frame.bsp"}, {"textures\\track_selection.bsp"},
        {"objects\\trackspline_texture.rle"}, {"objects\\trackspline_honolulu.vobj"},
        {"objects\\trackspline_san_francisco.vobj"}, {"objects\\trackspline_las_vegas.vobj"},
        {"objects\\trackspline_rome.vobj"}, {"objects\\trackspline_saint_petersburg.vobj"},
        {"objects\\trackspline_tokyo.vobj"},
    };
    // The vehicles (Car::Car, Car::loadWheelTexture, Car::createEffects).
    static const std::vector<RequiredFile> all = withVehicles(names);
    // The table has to be complete before this list is built from it, which the order of the two
    // statics ensures. The reference stays good until the statics are destroyed at exit, so
    // callers can hold it without a copy.
    return all;
}

// Tests by opening the names, not by listing the folder. It changes the data root, which is shared
// with the rest of the program, so other code should not be opening data files while it runs.
// Names are reported in list order and repeats are kept: for a list of a, b, a where only b opens,
// the result is a, a. An empty list gives an empty result.
std::vector<std::string> missingRequiredFiles(const std::string& folder,
                                              const std::vector<RequiredFile>& list) {
    // Held as a string of its own and taken before the root changes, so it still has the old path
    // at the end even if dataRoot() gives out a reference to the live value.
    const std::string previous = host::dataRoot();
    host::setDataRoot(folder);
    // Has to follow the change of root and come before the first open. An index built earlier
    // would describe the former root, and names could then be found or missed on the strength of
    // the wrong folder.
    ArchiveIndex::discard();
    std::vector<std::string> missing;
    for (const RequiredFile& file : list) {
        // Passes the entry's own flags, so that the lookup is asked the same question the loader
        // asks. Testing with one flag for all could pass a name that the game then fails to open
        // its own way.
        Stream* s = openStream(file.name, file.flags);
        // A null stream is the only sign of a missing file. Nothing is read from a stream that did
        // open, so the check says that a name can be found, not that its contents are right.
        // push_back builds a std::string from the pointer, so the result does not depend on the
        // list's storage.
        if (!s) missing.push_back(file.name);
        // Done inside the loop so that a stream is given back before the next name is tried,
        // rather than holding one for every name of a long list.
        closeStream(&s);
    }
    // The index may by now describe the tested folder, so it is dropped again; otherwise an open
    // after the return could be answered from that folder.
    ArchiveIndex::discard();
    // Reached whether or not names were missing, as a failed open does not end the loop early. One
    // call therefore reports everything absent and leaves the caller's root in place.
    host::setDataRoot(previous);
    return missing;
}
