// The about text of the first maker's deliverables whose description is the maker's address.
#pragma once

#define QX_FIRST_MAKER_ABOUT "http://www.quaxel-modules.net/"
