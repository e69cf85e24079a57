#pragma once

#include <string_view>

// Values built into the app: its title, the links it opens and its ad units.
namespace korvane::config {

inline constexpr std::string_view title = "Korvane";
inline constexpr std::string_view maker = "Quellmark";

inline constexpr std::string_view free_edition_package = "com.quellmark.korvane";
inline constexpr std::string_view full_edition_package = "com.quellmark.korvane.full";

// The full edition's store page: the same Google Play link on every system, iOS included.
inline constexpr std::string_view full_edition_link = "https://play.google.com/store/apps/details?id=com.quellmark.korvane.full";
inline constexpr std::string_view more_apps_link_ios = "https://apps.apple.com/us/developer/quellmark/id1589104327";
inline constexpr std::string_view more_apps_link_other = "https://play.google.com/store/apps/developer?id=Quellmark";
inline constexpr std::string_view offers_link = "https://www.quellmark.com/aff";

inline constexpr std::string_view wall_post_picture = "https://www.quellmark.com/icon/korvane.png";
inline constexpr std::string_view wall_post_link = "https://play.google.com/store/apps/details?id=com.quellmark.korvane";

// Ad units: publisher id / unit number. The two pairs have a publisher each.
inline constexpr std::string_view banner_unit_ios = "ca-app-pub-4630718292040615/2804417395";
inline constexpr std::string_view interstitial_unit_ios = "ca-app-pub-4630718292040615/7735810268";
inline constexpr std::string_view banner_unit_other = "ca-app-pub-7261935048176302/5093651847";
inline constexpr std::string_view interstitial_unit_other = "ca-app-pub-7261935048176302/3618902574";

}
