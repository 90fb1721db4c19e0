#pragma once

#include "common/box.h"
#include "i18n/localisation.h"
