// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdlib>

#include "ga/entry_points.h"
#include "ga/population_step.h"

namespace {

// Redraws of the second parent before it is drawn uniformly among the other members.
enum { ROULETTE_REDRAW_LIMIT = 1000 };

float roulette_weight(float score) { return std::isfinite(score) ? 1.0f + score : 1.0f; }

// Counted unsigned, so that the largest counts do not overflow on the way.
int block_count(int count) {
  return static_cast<int>((static_cast<unsigned>(count) + ROULETTE_BLOCK - 1) / ROULETTE_BLOCK);
}

// One point on the wheel, 0 <= x <= total_score + count, from one draw.
float roulette_point(float total_score, int count, rng* stream) {
  const float wheel_total = total_score + static_cast<float>(count);
  return static_cast<float>(rng_next(stream)) * 0x1p-31f * wheel_total;
}

}  // namespace

int roulette(alignment* const* members, int count, float total_score, rng* stream) {
  const float x = roulette_point(total_score, count, stream);
  float sum = 0.0f;
  for (int i = 0; i < count; i++) {
    sum += roulette_weight(members[i]->score);
    if (sum > x) return i;
  }
  return count - 1;
}

float rank_entry_total_score(const rank_entry* entries, int count) {
  float total = 0.0f;
  for (int i = 0; i < count; i++) {
    if (std::isfinite(entries[i].score)) total += entries[i].score;
  }
  return total;
}

void roulette_wheel_build_ranked(float* wheel, const rank_entry* entries, int count) {
  float sum = 0.0f;
  float top = -INFINITY;
  for (int i = 0; i < count; i++) {
    sum += roulette_weight(entries[i].score);
    if (sum > top) top = sum;
    wheel[i] = top;
  }
  float* block_tops = wheel + count;
  for (int b = 0; b < block_count(count); b++) {
    const int last = b * ROULETTE_BLOCK + ROULETTE_BLOCK - 1;
    block_tops[b] = wheel[last < count ? last : count - 1];
  }
}

size_t roulette_wheel_size(int count) { return static_cast<size_t>(count) + block_count(count); }

int roulette_wheel_draw(const float* wheel, int count, float total_score, rng* stream) {
  const float x = roulette_point(total_score, count, stream);
  // The first block whose top is above x holds the first sum above it. The search keeps
  // that block within base[0 .. left] and halves left without a branch to mispredict.
  const float* block_tops = wheel + count;
  const int blocks = block_count(count);
  if (blocks == 0) return count - 1;
  const float* base = block_tops;
  int left = blocks;
  while (left > 1) {
    const int half = left / 2;
    base += base[half - 1] > x ? 0 : half;
    left -= half;
  }
  const int low = static_cast<int>(base - block_tops) + (base[0] > x ? 0 : 1);
  if (low == blocks) return count - 1;
  // The sums do not decrease, so those not above x come first in the block.
  const int from = low * ROULETTE_BLOCK;
  const int to = from + ROULETTE_BLOCK < count ? from + ROULETTE_BLOCK : count;
  int not_above = 0;
  for (int i = from; i < to; i++) not_above += wheel[i] > x ? 0 : 1;
  return from + not_above;
}

void roulette_pair(const population* p, float total_score, int* first, int* second, rng* stream) {
  const int count = p->size;
  *first = roulette_wheel_draw(p->wheel, count, total_score, stream);
  *second = *first;
  if (count == 1) return;
  for (int draws = 0; draws < ROULETTE_REDRAW_LIMIT; draws++) {
    *second = roulette_wheel_draw(p->wheel, count, total_score, stream);
    if (*second != *first) return;
  }
  const int other = rng_next(stream) % (count - 1);
  *second = other < *first ? other : other + 1;
}
