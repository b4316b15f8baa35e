// The about text of the first maker's deliverables whose description is the maker's address.
#pragma once

#define QX_FIRST_MAKER_ABOUT "http://www.quaxel-modules.net/"

// The fourth maker's web and e-mail addresses, which end its deliverables' about texts.
#define QX_FOURTH_MAKER_WEB "http://www.brimwick-audio.net/"
#define QX_FOURTH_MAKER_EMAIL "modules@brimwick-audio.net"

// The second maker's credit lines (years and maker, web address, e-mail address), which follow the
// first line of its panel deliverables' about texts.
#define QX_SECOND_MAKER_CREDITS \
  "(c) 2004-2008 Tolvern Audio\nhttp://www.tolvern-audio.net/\ntolvern@tolvern-audio.net"

// The third maker's web and e-mail addresses, lines of its deliverables' about texts.
#define QX_THIRD_MAKER_WEB "http://www.mwr-modules.org/"
#define QX_THIRD_MAKER_EMAIL "mwr@mwr-modules.org"
