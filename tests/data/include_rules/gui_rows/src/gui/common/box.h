#pragma once

#include "i18n/apply_language.h"
#include "i18n/localisation.h"
