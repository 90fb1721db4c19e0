#include "common/box.h"
#include "i18n/apply_language.h"
