#pragma once
// The maker's web site, which the programs' help, web commands and update check address.
// The real address is not settled; the reserved name opens nothing of anyone else's.

inline constexpr const char* kDefaultMakerSite = "https://www.quorvane.example/";
