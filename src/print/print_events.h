#pragma once

// The library and save-state events printing posts are the editing family's.
#include "editor/edit_events.h"
