#pragma once

// The library and save-state events the print page fires are the editing family's own records.
#include "editor/edit_events.h"
