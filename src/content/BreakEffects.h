#pragma once
// What a thrown breakable leaves where it shatters, shared by both game scenes' managers (the
// dust of the break and the broken pieces), and what torn fabric lets out.

#include "platform/core/Engine.h"

namespace content {

// A quick puff of dust that removes its own object once the last mote has settled.
engine::Prefab BreakDust();

// Shards scattered about the spot of the break, with a few chips flying off. They lie there
// until whoever spawned them removes them (the breaking behaviours do so after 5 seconds).
engine::Prefab BrokenPieces();

// The stuffing of torn fabric: a puff of white tufts that drift down and fade, and the ripped
// remains of what was torn with its stuffing poking out (see TornRemains). The object is
// named "TearFluff".
engine::Prefab TearFluff();

}  // namespace content
