// The about text of the first maker's deliverables whose description is the maker's address.
#pragma once

#define QX_FIRST_MAKER_ABOUT "http://www.quaxel-modules.net/"

// The fourth maker's web and e-mail addresses, which end its deliverables' about texts.
#define QX_FOURTH_MAKER_WEB "http://www.brimwick-audio.net/"
#define QX_FOURTH_MAKER_EMAIL "modules@brimwick-audio.net"
