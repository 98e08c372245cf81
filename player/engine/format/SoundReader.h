#pragma once
// Reads the sound tags: DefineSound, StartSound, StartSound2, SoundStreamHead(2) and
// DefineButtonSound, with the SOUNDINFO record they share.
#include "format/BitReader.h"
#include "model/Button.h"
#include "model/Sound.h"

namespace swf {

SoundDef readDefineSound(BitReader& r);
SoundInfo readSoundInfo(BitReader& r);
StartSound readStartSound(BitReader& r);
StartSound readStartSound2(BitReader& r);
StreamHead readStreamHead(BitReader& r);
// DefineButtonSound after its button id: the four transition sounds into `button`.
void readButtonSounds(BitReader& r, ButtonDef& button);

}  // namespace swf
