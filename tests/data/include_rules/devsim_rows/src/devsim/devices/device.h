#pragma once

#include "devsim/http/server.h"
