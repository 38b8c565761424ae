// Animation control: playback settings, sequences and the frame shown.
#include <cstdint>

#include "engine/core/anim_time.h"
#include "engine/core/entity.h"

// Bounds both vectors too, so any seq it accepts can index anim_seqs_first and anim_seqs_last.
bool Entity::ValidSeq(int seq) const {
  return seq >= 0 && seq <= no_seqs && seq < static_cast<int>(anim_seqs_first.size()) &&
         seq < static_cast<int>(anim_seqs_last.size());
}

void Entity::Animate(int mode, float speed, int seq, int trans) {
  if (!ValidSeq(seq)) return;
  anim_mode = mode;
  anim_speed = speed;
  anim_seq = seq;
  anim_trans = trans;
  anim_update = 1;
  // During a transition anim_time is the blend factor, which starts at 0.
  anim_time =
      trans > 0 ? 0.0f
                : static_cast<float>(StartFrame(speed, anim_seqs_first[seq], anim_seqs_last[seq]));
  // anim_list records that the entity joined the animate list, so it joins just once.
  if (anim_list == 0) {
    anim_list = 1;
    JoinAnimateList();
  }
}

int Entity::AnimLength() const {
  if (!ValidSeq(anim_seq)) return 0;
  return anim_seqs_last[anim_seq] - anim_seqs_first[anim_seq];
}

float Entity::AnimTime() const {
  // During a transition anim_time is a blend factor, not a frame, so no time is reported.
  if (anim_trans > 0 || anim_mode == 0 || !ValidSeq(anim_seq)) return 0;
  return anim_time - static_cast<float>(anim_seqs_first[anim_seq]);
}

int Entity::ExtractAnimSeq(int first, int last, int seq) {
  if (!ValidSeq(seq)) return 0;
  // Frames count from seq's start, in 64 bits so the sum cannot overflow; a seq starting at 40
  // with first 5, last 10 takes frames 45..50.
  const int64_t offset = seq != 0 ? anim_seqs_first[seq] : 0;
  const auto is_frame = [](int64_t f) { return f >= 0 && f <= kMaxAnimFrames; };
  if (!is_frame(first + offset) || !is_frame(last + offset) || last < first) return 0;
  ++no_seqs;
  // Both vectors grow so the new number indexes them.
  anim_seqs_first.resize(no_seqs + 1, 0);
  anim_seqs_last.resize(no_seqs + 1, 0);
  anim_seqs_first[no_seqs] = static_cast<int>(first + offset);
  anim_seqs_last[no_seqs] = static_cast<int>(last + offset);
  return no_seqs;
}
