// The samples of the song: drums from noise and gliding sines, pitched tones from
// harmonics. Each is tuned and looped; the instruments add envelopes around them.
#pragma once

#include "common/xm_writer.h"

XmSample MakeKickSample();
XmSample MakeSnareSample();
XmSample MakeClosedHatSample();
XmSample MakeOpenHatSample();
XmSample MakeCrashSample();
XmSample MakeTomSample();

XmSample MakeBassSample();
XmSample MakeArpSample();
XmSample MakeLeadSample();
XmSample MakeBellSample();
XmSample MakePadSample();
