#pragma once

#include "dialogs/form.h"
