// The settings of the show's scenes and overlay grids, named once for the timeline, the
// start-up and the tests.
#pragma once

#include "scenes/chains.h"
#include "scenes/tunnel.h"
#include "show/overlays.h"

// Orders 0..1: twenty arms of writhing chains.
constexpr ChainsSettings WrithingChains = {.segments = 22, .arms = 20, .boxSize = 1.0f};
// Orders 8..15: nine rings of half-size boxes.
constexpr ChainsSettings RingChains = {.segments = 22, .arms = 9, .boxSize = 0.5f};

// Orders 2..3: flat plates in coiling rows, shifted left.
constexpr TunnelSettings PlateRows = {.boxesPerSlice = 22,
                                      .sliceCount = 20,
                                      .boxSize = 1.0f,
                                      .boxStep = 2.0f,
                                      .ringMode = 0,
                                      .travelSpeed = 20.0f,
                                      .baseRed = 138,
                                      .baseGreen = 128,
                                      .boxBlue = 108,
                                      .boxAlpha = 255,
                                      .sliceOffsetX = -10,
                                      .boxHeight = 0.1f};
// Orders 4..7: rings of blue cubes.
constexpr TunnelSettings CubeTunnel = {.boxesPerSlice = 22,
                                       .sliceCount = 20,
                                       .boxSize = 1.0f,
                                       .boxStep = 1.0f,
                                       .ringMode = 1,
                                       .travelSpeed = 20.0f,
                                       .baseRed = 128,
                                       .baseGreen = 128,
                                       .boxBlue = 255,
                                       .boxAlpha = 255,
                                       .sliceOffsetX = 0,
                                       .boxHeight = 1.0f};
// Orders 16 on: rings of wide translucent boxes, lowered.
constexpr TunnelSettings GlassTunnel = {.boxesPerSlice = 22,
                                        .sliceCount = 20,
                                        .boxSize = 2.3f,
                                        .boxStep = 1.0f,
                                        .ringMode = 1,
                                        .travelSpeed = 20.0f,
                                        .baseRed = 128,
                                        .baseGreen = 118,
                                        .boxBlue = 105,
                                        .boxAlpha = 178,
                                        .sliceOffsetX = 0,
                                        .boxHeight = 1.0f};

// Every grid starts at x = -0.7 with no extra velocity.
constexpr StreakGridSettings DashGrid = {.startX = -0.7f,
                                         .baseY = -0.1f,
                                         .columnStep = 0.2f,
                                         .rowStep = 0.03f,
                                         .columnCount = 9,
                                         .rowCount = 6,
                                         .halfWidth = 0.09f,
                                         .halfHeight = 0.01f,
                                         .velocity = -0.0005f,
                                         .extraVelocity = 0.0f,
                                         .baseAlpha = 0.15f,
                                         .flashes = 1};
// One column of blocks at each side of the picture. Even rows span x = -0.8 to -0.6 and odd rows,
// being mirrored, 0.6 to 0.8; the view at depth -1 ends near 0.736, so the outer part of each
// block is cut off. The row step is twice the half height, so each row starts where the one below
// ends: row 0 covers -0.45 to -0.35, row 1 -0.35 to -0.25. Both velocities are zero, so the offset
// never reaches its wrap point. Opacity climbs from 0.3 to 0.3 + 9 * 0.05 = 0.75 in the last row.
constexpr StreakGridSettings EdgeBlockGrid = {.startX = -0.7f,
                                              .baseY = -0.4f,
                                              .columnStep = 0.2f,
                                              .rowStep = 0.1f,
                                              .columnCount = 1,
                                              .rowCount = 10,
                                              .halfWidth = 0.1f,
                                              .halfHeight = 0.05f,
                                              .velocity = 0.0f,
                                              .extraVelocity = 0.0f,
                                              .baseAlpha = 0.3f,
                                              .flashes = 0};
// Dashes 0.18 wide, 0.8 apart from centre to centre, leaving gaps of 0.62. The offset falls from
// -0.7 to about -1.5 before it wraps, roughly 0.8 / 0.0005 = 1600 frames; the step is per frame,
// so the sliding speed follows the frame rate. Row centres run from -0.1 to 0.7, and the plate
// scene's transform lowers them by 0.4, to -0.5 to 0.3, before its 15-degree turn takes effect on
// screen. Opacity goes from 0.15 to 0.4. With flashes at 1 the quads turn white on song rows such
// as 0, 8, 24 and 40.
constexpr StreakGridSettings SparseDashGrid = {.startX = -0.7f,
                                               .baseY = -0.1f,
                                               .columnStep = 0.8f,
                                               .rowStep = 0.16f,
                                               .columnCount = 9,
                                               .rowCount = 6,
                                               .halfWidth = 0.09f,
                                               .halfHeight = 0.02f,
                                               .velocity = -0.0005f,
                                               .extraVelocity = 0.0f,
                                               .baseAlpha = 0.15f,
                                               .flashes = 1};
// Dashes 0.08 wide with gaps of 0.12, wrapping after about 0.2 / 0.0005 = 400 frames. The six rows
// form a band from y = -0.11 to 0.06, which the glass scene spins about the view axis at 200
// degrees a second, one turn in 1.8 seconds. Because it spins, the band has to reach the picture's
// corners, about 0.845 from the centre. Nine columns just do: at the start an even row's centres
// run from -0.7 to 0.9, and just before the wrap from -0.9 to 0.7, so dashes appear and vanish out
// of view. Fewer columns would let that jump show.
constexpr StreakGridSettings ShortDashGrid = {.startX = -0.7f,
                                              .baseY = -0.1f,
                                              .columnStep = 0.2f,
                                              .rowStep = 0.03f,
                                              .columnCount = 9,
                                              .rowCount = 6,
                                              .halfWidth = 0.04f,
                                              .halfHeight = 0.01f,
                                              .velocity = -0.0005f,
                                              .extraVelocity = 0.0f,
                                              .baseAlpha = 0.15f,
                                              .flashes = 1};
