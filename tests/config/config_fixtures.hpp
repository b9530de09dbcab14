/*
 * Holds two XML texts as inline constants that the configuration tests parse or serve over
 * loopback, so they check against the same values.
 */
#pragma once
// Documents shared by the configuration tests.

namespace config_test {

// Games 1 and 2 share a picture link and game 3 has a picture but no link, so the two lists read
// from here differ in length.
inline constexpr const char* kMainDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<GameData>
  <PopUpLvls RateInLvls="3_7_12" ShareInLvls="4" GiftInLvls="5_10" GiftCoins="500"/>
  <WatchToUnlockPop LCCount="2_6" LFCount="3"/>
  <Addelay Addelay="45"/>
  <AdIn pages="1_0_0_0_1_1_0_0" BannerAdPages="1_1_1_0_1_1_1_0_0_0" AdsOn="1" MenuAdOn="1"/>
  <Debug IsOn="1"/>
  <Ironsource ID="main-key"/>
  <moregames IsMgOn="1" mgImgLink1="http://pics/a.png" mgImgLink2="http://pics/a.png" mgImgLink3="http://pics/c.png"
             mgImgLink11="http://pics/eleven.png" mgLinkto1="https://store/a" mgLinkto2="https://store/b"/>
</GameData>)";

// No two values are alike, so a result shows which element and which orientation it came from.
inline constexpr const char* kPromotionDocument = R"(<games>
  <com.example.racer mimg_L="http://pics/racer_l.png" linkto_L="https://store/racer_l"
                     mimg_P="http://pics/racer_p.png" linkto_P="https://store/racer_p"/>
  <common mimg_L="http://pics/common_l.png" linkto_L="https://store/common_l"
          mimg_P="http://pics/common_p.png" linkto_P="https://store/common_p"/>
</games>)";

}  // namespace config_test
