#pragma once

#include "net/socket.h"
