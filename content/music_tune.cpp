// The tune: a two-bar call made up from the track's seed, answered by a variation of it.
#include <algorithm>
#include <vector>

#include "content/music_composer.h"

namespace content::music {

std::vector<Note> Composer::motif(int lift) {
  const Lead& l = s_.lead;
  const int span = 2 * steps_;
  std::vector<int> onsets{0};
  for (int step = l.grid; step < span; step += l.grid) {
    const float weight = step % steps_ == 0 ? 1.f : step % 4 == 0 ? 0.7f : step % 2 == 0 ? 0.4f : 0.22f;
    if (rng_.range(0.f, 1.f) < weight * l.density * 1.5f) onsets.push_back(step);
  }
  if (onsets.size() < 3) onsets = {0, steps_ / 2, steps_};
  static constexpr int kMoves[] = {-1, 1, -1, 1, -2, 2, -1, 1, 3, -3, 4, -4};
  // Calm tunes move by steps; tense ones also leap.
  const int moves = s_.tension > 0.5f ? 12 : 8, low = lift - 2, top = lift + s_.scale->size + 2;
  int degree = lift + 2 * rng_.range(0, 3);
  std::vector<Note> notes;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const int next = i + 1 < onsets.size() ? onsets[i + 1] : span;
    notes.push_back({onsets[i], std::min(next - onsets[i], 8), degree});
    degree += kMoves[rng_.range(0, moves)];
    if (degree > top) degree = 2 * top - degree;  // turn back at the edges of the range
    if (degree < low) degree = 2 * low - degree;
    degree = std::clamp(degree, low, top);
  }
  return notes;
}

// The call repeated in the phrase's second half: the first bar as it was, the second bar moved a
// little, its last note held to the phrase's end.
std::vector<Note> Composer::answer(const std::vector<Note>& call) {
  std::vector<Note> notes = call;
  for (Note& n : notes) {
    n.step += 2 * steps_;
    if (n.step >= 3 * steps_) n.degree += rng_.range(-2, 3);
  }
  Note& last = notes.back();
  last.length = std::max(last.length, 4 * steps_ - last.step);
  return notes;
}

int Composer::nearestChordTone(int degree, int chord) const {
  const int n = s_.scale->size, tones = s_.sevenths ? 4 : 3;
  for (int d : {0, -1, 1, -2, 2, -3, 3}) {
    const int rel = ((degree + d - chord) % n + n) % n;
    if (rel % 2 == 0 && rel / 2 < tones) return degree + d;
  }
  return degree;
}

void Composer::playLead() {
  const Lead& l = s_.lead;
  const std::vector<Note> verse = motif(0), bridge = motif(2);
  const int base = s_.tonic + 12 * l.octave;
  for (int phrase = 0; phrase < bars_ / 4; ++phrase) {
    const std::vector<Note>& call = s_.form[phrase] == 'B' ? bridge : verse;
    std::vector<Note> notes = call;
    const std::vector<Note> reply = answer(call);
    notes.insert(notes.end(), reply.begin(), reply.end());
    for (const Note& n : notes) {
      const int bar = 4 * phrase + n.step / steps_, step = n.step % steps_;
      const bool strong = step % 4 == 0 || &n == &notes.back();
      const int degree = strong ? nearestChordTone(n.degree, chordAt(bar)) : n.degree;
      const int bend = !strong && rng_.range(0.f, 1.f) < s_.tension * 0.2f ? 1 : 0;
      const int gate = gateFrames(n.length, l.legato);
      const Mono& sound = note(*l.patch, base + semitone(*s_.scale, degree) + bend, gate);
      const long when = at(bar, static_cast<float>(step));
      const float g = l.gain * (strong ? 1.f : 0.85f) * vary();
      addWrapped(lead_, sound, when, g);
    }
  }
}

}  // namespace content::music
