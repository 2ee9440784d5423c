// Insert and delete. A key that fits its leaf is inserted in place; every
// other change is planned on images of the nodes it touches, checked against
// the limits (10 levels, 32767 blocks), and only then written.
//
// In an image an interior node is the list of its children, each with the
// first key below it; the first child's key is the node's lower bound, ""
// on the leftmost node of a level. A node is written either with its first
// child as pointer 0, or, as the right half of an interior split is, with
// every child's key ("repeat": key 1 repeats the separator and pointer 0 is
// only a copy). The plan settles one level at a time from the leaves up:
// the changed nodes of a level merge with their neighbours along the level's
// links (under the same parent or not) and split when overfull, then each
// parent takes over what became of its children, so splits, merges,
// removals and new first keys all travel up the same way.
#include "files/index_update.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "files/change_journal.h"
#include "files/index_header.h"
#include "files/index_search.h"

namespace {

using Key = std::string;

struct Entry {
  Key key;
  int16_t pointer = 0;
  bool operator==(const Entry&) const = default;
};

struct Image {
  int16_t block = 0;  // negative: placeholder of a block still to allocate
  uint8_t kind = node_leaf;
  bool repeat = false;
  int16_t copy = 0;  // pointer 0 of a repeat node
  std::vector<Entry> entries;
  int16_t left = 0, parent = 0, right = 0;
  int up = -1;              // image of the parent node, -1 for the root
  std::vector<int> chunks;  // images split off to its right, not yet in the parent
  bool shrunk = false;      // lost a child or key
  int added = -1;           // gained just this entry
  bool dirty = false;
  bool removed = false;
};

// One word of a node that the plan changes without rewriting the node.
struct Patch {
  int16_t block;
  int offset;
  int16_t value;
};

struct Plan {
  Plan(KeyedFile& file, int16_t key_number) : file(file), key_number(key_number) {}
  KeyedFile& file;
  int16_t key_number;
  int last_block = 0;
  std::deque<Image> images;
  std::vector<int> path;  // image per level, the root first
  std::vector<Patch> patches;
  std::vector<int16_t> freed;
  int new_blocks = 0;
  int16_t root = 0;
  int height = 0;
};

Key key_of(const uint8_t* node, int i) {
  return Key(reinterpret_cast<const char*>(node_key(node, i)), node_key_length(node, i));
}

int first_key_entry(const Image& image) { return image.kind == node_interior && !image.repeat ? 1 : 0; }

struct Size {
  int count = 0;
  int bytes = 0;
};

// Keys and key bytes of entries [from, to) written with the first `skip`
// of them as pointer 0 only. A count of -1: not even pointer 0 is there.
Size written_size(const Image& image, size_t from, size_t to, size_t skip) {
  Size size;
  if (to < from + skip) {
    size.count = -1;
    return size;
  }
  for (size_t e = from + skip; e < to; ++e) {
    ++size.count;
    size.bytes += static_cast<int>(image.entries[e].key.size());
  }
  return size;
}

Size written_size(const Image& image) { return written_size(image, 0, image.entries.size(), first_key_entry(image)); }

bool size_fits(Size size, bool interior) {
  return size.count <= node_max_keys && size.bytes <= node_max_key_bytes && size.count >= (interior ? 1 : 0);
}

bool fits(const Image& image) { return size_fits(written_size(image), image.kind == node_interior); }

// b[count + 1] as the node would be written.
int boundary_end(const Image& image) {
  Size size = written_size(image);
  return size.count <= 0 ? 0 : size.bytes + 1;
}

int16_t written_pointer_0(const Image& image) {
  if (image.kind == node_leaf) return image.right;
  return image.repeat ? image.copy : image.entries[0].pointer;
}

Image parse(const uint8_t* node, int16_t block, const Key& low) {
  Image image;
  image.block = block;
  image.kind = static_cast<uint8_t>(node_kind(node));
  image.left = node_link(node, node_left_offset);
  image.parent = node_link(node, node_parent_offset);
  image.right = node_link(node, node_right_offset);
  int count = node_count(node);
  if (image.kind == node_interior) {
    image.repeat = !low.empty() && key_of(node, 1) == low;
    if (image.repeat) {
      image.copy = node_pointer(node, 0);
    } else {
      image.entries.push_back({low, node_pointer(node, 0)});
    }
  }
  for (int i = 1; i <= count; ++i) image.entries.push_back({key_of(node, i), node_pointer(node, i)});
  return image;
}

template <typename Resolve>
void serialize(const Image& image, uint8_t* node, Resolve resolve) {
  std::memset(node, 0, block_size);
  node[node_kind_offset] = image.kind;
  size_t first = first_key_entry(image);
  int count = static_cast<int>(image.entries.size() - first);
  int end = 1;
  for (int i = 1; i <= count; ++i) {
    const Entry& entry = image.entries[first + i - 1];
    node[i] = static_cast<uint8_t>(end);
    std::memcpy(node + 255 + end, entry.key.data(), entry.key.size());
    end += static_cast<int>(entry.key.size());
    // A leaf's pointers are record numbers, never blocks still to allocate.
    set_node_pointer(node, i, image.kind == node_leaf ? entry.pointer : resolve(entry.pointer));
  }
  if (count > 0) node[count + 1] = static_cast<uint8_t>(end);
  node[node_count_offset] = static_cast<uint8_t>(count);
  set_node_pointer(node, 0, resolve(written_pointer_0(image)));
  set_node_link(node, node_left_offset, resolve(image.left));
  set_node_link(node, node_parent_offset, resolve(image.parent));
  set_node_link(node, node_right_offset, resolve(image.right));
}

int find_image(const Plan& plan, int16_t block) {
  for (size_t i = 0; i < plan.images.size(); ++i)
    if (plan.images[i].block == block) return static_cast<int>(i);
  return -1;
}

int add_image(Plan& plan, Image image) {
  image.dirty = true;
  plan.images.push_back(std::move(image));
  return static_cast<int>(plan.images.size() - 1);
}

// Sets a link word of `block`: in its image when the plan holds one, else
// as a patch. A leaf's pointer 0 follows its right link.
void set_word(Plan& plan, int16_t block, int offset, int16_t value, uint8_t kind) {
  if (block == 0) return;
  int i = find_image(plan, block);
  if (i >= 0) {
    Image& image = plan.images[i];
    (offset == node_left_offset ? image.left : offset == node_parent_offset ? image.parent : image.right) = value;
    image.dirty = true;
    return;
  }
  plan.patches.push_back({block, offset, value});
  if (kind == node_leaf && offset == node_right_offset) plan.patches.push_back({block, node_pointer_offset, value});
}

void apply_patches(Plan& plan, Image& image) {
  auto pending = [&](const Patch& patch) { return patch.block == image.block; };
  for (const Patch& patch : plan.patches) {
    if (!pending(patch)) continue;
    if (patch.offset == node_left_offset) image.left = patch.value;
    if (patch.offset == node_parent_offset) image.parent = patch.value;
    if (patch.offset == node_right_offset) image.right = patch.value;
    image.dirty = true;
  }
  plan.patches.erase(std::remove_if(plan.patches.begin(), plan.patches.end(), pending), plan.patches.end());
}

// The image of `block` (read when the plan has none), or -1 when it is not a
// valid node of the expected kind.
int load(Plan& plan, int16_t block, const Key& low, uint8_t kind, int up) {
  int i = find_image(plan, block);
  if (i >= 0) return plan.images[i].removed || plan.images[i].kind != kind || plan.images[i].up != up ? -1 : i;
  uint8_t node[block_size] = {};
  if (block < 2 || block > plan.last_block || read_block(plan.file.index_handle, block, node) < 0 ||
      !node_is_valid(node, plan.last_block) || node_kind(node) != kind)
    return -1;
  plan.images.push_back(parse(node, block, low));
  plan.images.back().up = up;
  apply_patches(plan, plan.images.back());
  return static_cast<int>(plan.images.size() - 1);
}

int find_child(const Image& parent, int16_t block) {
  for (size_t e = 0; e < parent.entries.size(); ++e)
    if (parent.entries[e].pointer == block) return static_cast<int>(e);
  return -1;
}

// The children of image `index` from entry `from` on get it as their parent.
void adopt_children(Plan& plan, int index, size_t from) {
  const Image& image = plan.images[index];
  if (image.kind != node_interior) return;
  for (size_t e = from; e < image.entries.size(); ++e) {
    int16_t child = image.entries[e].pointer;
    set_word(plan, child, node_parent_offset, image.block, node_interior);
    if (int c = find_image(plan, child); c >= 0) plan.images[c].up = index;
  }
}

void remove_node(Plan& plan, Image& image) {
  set_word(plan, image.left, node_right_offset, image.right, image.kind);
  set_word(plan, image.right, node_left_offset, image.left, image.kind);
  image.removed = true;
  plan.freed.push_back(image.block);
}

// Image `survivor` takes the entries of its right neighbour `absorbed`.
void absorb(Plan& plan, int survivor, int absorbed) {
  Image& left = plan.images[survivor];
  Image& right = plan.images[absorbed];
  size_t from = left.entries.size();
  left.entries.insert(left.entries.end(), right.entries.begin(), right.entries.end());
  left.right = right.right;
  left.dirty = true;
  set_word(plan, right.right, node_left_offset, left.block, left.kind);
  adopt_children(plan, survivor, from);
  right.removed = true;
  plan.freed.push_back(right.block);
}

bool merged_fits(const Image& left, const Image& right) {
  Size size = written_size(left);
  Size rest = written_size(right, 0, right.entries.size(), 0);
  size.count += rest.count;
  size.bytes += rest.bytes;
  return size_fits(size, left.kind == node_interior);
}

// The split of the key bytes of the node before `added` (an entry index) was
// put in: the first key ending past byte 128 of the key area starts the right
// half. Returns the first entry of the right half, counting `added`, or -1.
// When key 1 already ends past byte 128 the left half keeps no old key; the
// split serves only when the new key sorts below the separator.
int usual_split(const Image& image, size_t added) {
  size_t first = first_key_entry(image);
  int end = 1;
  int kept = 0;  // keys of the left half
  for (size_t e = first; e < image.entries.size(); ++e) {
    if (e == added) continue;
    end += static_cast<int>(image.entries[e].key.size());
    if (end > 128) {
      size_t right = first + kept;  // without `added`
      return static_cast<int>(added <= right ? right + 1 : right);
    }
    ++kept;
  }
  return -1;
}

// The chunks of an overfull node: where each starts (the first at 0) and
// how the chunks after the first are written: as right halves of an
// interior split (every key, pointer 0 a copy), or, where long keys leave
// no room for that, with their first child as pointer 0 when they have more
// than one.
struct Chunking {
  std::vector<size_t> starts;
  bool repeat_halves = true;
};

bool chunk_fits(const Image& image, size_t from, size_t to, bool first, bool repeat_halves) {
  size_t skip = first ? first_key_entry(image)
                      : image.kind == node_interior && !repeat_halves && to - from >= 2 ? 1 : 0;
  return size_fits(written_size(image, from, to, skip), true);  // every chunk holds a key
}

// The usual split, when a single entry was added and it leaves two valid halves.
std::optional<Chunking> usual_chunks(const Image& image, int added) {
  if (added < 0) return std::nullopt;
  int m = usual_split(image, static_cast<size_t>(added));
  size_t n = image.entries.size();
  if (m <= 0 || !chunk_fits(image, 0, m, true, true) || !chunk_fits(image, m, n, false, true)) return std::nullopt;
  return Chunking{{0, static_cast<size_t>(m)}, true};
}

// The two-way split with the most even key bytes, else as few chunks as the
// limits allow.
Chunking other_chunks(const Image& image) {
  size_t n = image.entries.size();
  size_t best = 0;
  int best_gap = 0;
  for (size_t m = 1; m < n; ++m) {
    if (!chunk_fits(image, 0, m, true, false) || !chunk_fits(image, m, n, false, false)) continue;
    int gap = std::abs(written_size(image, 0, m, first_key_entry(image)).bytes -
                       written_size(image, m, n, image.kind == node_interior && n - m >= 2 ? 1 : 0).bytes);
    if (best == 0 || gap < best_gap) {
      best = m;
      best_gap = gap;
    }
  }
  if (best > 0) return {{0, best}, false};
  Chunking chunking{{0}, false};
  size_t from = 0;
  for (;;) {
    bool first = chunking.starts.size() == 1;
    size_t to = from + (first ? first_key_entry(image) : 0) + 1;
    while (to < n && chunk_fits(image, from, to + 1, first, false)) ++to;
    if (to >= n) break;
    chunking.starts.push_back(to);
    from = to;
  }
  return chunking;
}

// Splits image `index` into chunks; the first keeps its block, the others
// are new nodes to its right. Returns their images.
std::vector<int> split(Plan& plan, int index, Chunking chunking) {
  std::vector<size_t>& starts = chunking.starts;
  starts.push_back(plan.images[index].entries.size());
  std::vector<int> chunks;
  int previous = index;
  int16_t beyond = plan.images[index].right;
  for (size_t k = 1; k + 1 < starts.size(); ++k) {
    const Image& source = plan.images[index];
    Image chunk;
    chunk.block = static_cast<int16_t>(-++plan.new_blocks);
    chunk.kind = source.kind;
    chunk.repeat = source.kind == node_interior && (chunking.repeat_halves || starts[k + 1] - starts[k] == 1);
    chunk.copy = written_pointer_0(source);
    chunk.entries.assign(source.entries.begin() + starts[k], source.entries.begin() + starts[k + 1]);
    chunk.parent = source.parent;
    chunk.up = source.up;
    chunk.left = plan.images[previous].block;
    int c = add_image(plan, std::move(chunk));
    plan.images[previous].right = plan.images[c].block;
    adopt_children(plan, c, 0);
    chunks.push_back(c);
    previous = c;
  }
  Image& image = plan.images[index];
  image.entries.resize(starts[1]);
  image.dirty = true;
  plan.images[previous].right = beyond;
  set_word(plan, beyond, node_left_offset, plan.images[previous].block, image.kind);
  return chunks;
}

// Makes an overfull node fit: the usual split; else a repeat node drops its
// repeated key, and splits only when that is not enough. Returns the new
// chunks.
std::vector<int> relieve(Plan& plan, int index, int added) {
  Image& image = plan.images[index];
  if (std::optional<Chunking> usual = usual_chunks(image, added)) return split(plan, index, *usual);
  if (image.repeat && image.entries.size() >= 2) {
    image.repeat = false;
    if (fits(image)) return {};
  }
  return split(plan, index, other_chunks(image));
}

// True for the first node of a level: the root, or a node whose key in its
// parent is "".
bool leftmost(const Plan& plan, int index) {
  const Image& image = plan.images[index];
  if (image.up < 0) return true;
  const Image& parent = plan.images[image.up];
  return !parent.entries.empty() && parent.entries[0].pointer == image.block && parent.entries[0].key.empty();
}

constexpr int no_neighbour = -1;
constexpr int damaged_neighbour = -2;

// The image of the neighbour of image `index` along its level's right (or
// left) link: the next child of its parent still in the tree, or else the
// first (last) of the parent's neighbour. no_neighbour at the end of the
// level, damaged_neighbour when the link and the parents disagree.
int neighbour(Plan& plan, int index, bool rightwards) {
  int16_t block = rightwards ? plan.images[index].right : plan.images[index].left;
  if (block == 0) return no_neighbour;
  int up = plan.images[index].up;
  if (up < 0) return damaged_neighbour;  // a root with a neighbour
  int k = find_child(plan.images[up], plan.images[index].block);
  if (k < 0) return damaged_neighbour;
  int step = rightwards ? 1 : -1;
  for (;;) {
    k += step;
    if (k < 0 || k >= static_cast<int>(plan.images[up].entries.size())) {
      up = neighbour(plan, up, rightwards);
      if (up < 0) return damaged_neighbour;
      k = rightwards ? -1 : static_cast<int>(plan.images[up].entries.size());
      continue;
    }
    int c = find_image(plan, plan.images[up].entries[k].pointer);
    if (c < 0 || !plan.images[c].removed) break;
  }
  Entry entry = plan.images[up].entries[k];
  if (entry.pointer != block) return damaged_neighbour;
  int found = load(plan, block, entry.key, plan.images[index].kind, up);
  return found < 0 ? damaged_neighbour : found;
}

// An interior node that would be written without a key: pointer 0 only.
bool lone(const Image& image) { return image.kind == node_interior && !image.repeat && image.entries.size() == 1; }

// Merges a node that lost an entry with a neighbour on its level, per the
// thresholds: the right neighbour into it, else it into the left neighbour.
// A lone node merges wherever the result fits. The images merged go on
// `level`.
void merge_after_loss(Plan& plan, int index, std::vector<int>& level) {
  Image& image = plan.images[index];
  bool alone = lone(image);
  bool leaf = image.kind == node_leaf;
  int end = boundary_end(image);
  if (end > 128 && !alone) return;
  int limit_right = leaf ? 199 : 230;
  int limit_left = leaf ? 200 : 230;
  int r = neighbour(plan, index, true);
  if (r >= 0 && (alone || end + boundary_end(plan.images[r]) <= limit_right) &&
      merged_fits(plan.images[index], plan.images[r])) {
    absorb(plan, index, r);
    level.push_back(r);
    return;
  }
  int l = neighbour(plan, index, false);
  if (l >= 0 && (alone || boundary_end(plan.images[l]) + end <= limit_left) &&
      merged_fits(plan.images[l], plan.images[index])) {
    absorb(plan, l, index);
    level.push_back(l);
  }
}

// The leftmost node of a level, empty or lone, takes in its right
// neighbours until it holds a key (or is alone on its level, under parents
// that give way to it at the root). False for a damaged level.
bool take_in_neighbours(Plan& plan, int index, std::vector<int>& level) {
  Image& image = plan.images[index];
  while (image.entries.empty() || lone(image)) {
    int r = neighbour(plan, index, true);
    if (r == no_neighbour) return true;
    if (r < 0) return false;
    absorb(plan, index, r);
    level.push_back(r);
    if (image.kind == node_interior) image.entries[0].key.clear();
    image.added = -1;
  }
  return true;
}

// Settles the changed nodes of one level below the root: empty nodes leave
// it (the leftmost takes in its right neighbours instead), nodes that lost
// an entry merge, overfull ones split. Merged nodes join `level`.
bool settle_level(Plan& plan, std::vector<int>& level) {
  for (size_t n = 0; n < level.size(); ++n) {
    int index = level[n];
    Image& image = plan.images[index];
    if (image.removed) continue;
    bool first = leftmost(plan, index);
    if (image.entries.empty() || (first && lone(image))) {
      if (!first) {
        remove_node(plan, image);
      } else if (!take_in_neighbours(plan, index, level)) {
        return false;
      }
    } else if (image.shrunk) {
      merge_after_loss(plan, index, level);
    }
  }
  for (int index : level) {
    Image& image = plan.images[index];
    if (image.removed) continue;
    if (lone(image) && !leftmost(plan, index)) {
      image.repeat = true;
      image.copy = image.entries[0].pointer;
    }
    if (!fits(image)) image.chunks = relieve(plan, index, image.added);
  }
  return true;
}

// The parent takes over what became of its children: removed ones leave
// it, changed ones give their first key, split ones bring their chunks.
// Returns false for a damaged tree, else sets `changed`.
bool refresh(Plan& plan, int index, bool& changed) {
  std::vector<Entry> entries;
  bool shrunk = false;
  int added = -1, chunks = 0;
  const std::vector<Entry>& old = plan.images[index].entries;
  for (size_t j = 0; j < old.size(); ++j) {
    int c = find_image(plan, old[j].pointer);
    if (c < 0 || !(plan.images[c].dirty || plan.images[c].removed)) {
      entries.push_back(old[j]);
      continue;
    }
    Image& child = plan.images[c];
    if (child.up != index) return false;
    if (child.removed) {
      shrunk = true;
      continue;
    }
    if (child.entries.empty()) return false;
    bool first = j == 0 && old[j].key.empty();
    entries.push_back({first ? Key() : child.entries[0].key, child.block});
    for (int chunk : child.chunks) {
      entries.push_back({plan.images[chunk].entries[0].key, plan.images[chunk].block});
      added = static_cast<int>(entries.size() - 1);
      ++chunks;
    }
    child.chunks.clear();
  }
  Image& parent = plan.images[index];
  changed = entries != parent.entries;
  if (!changed) return true;
  parent.entries = std::move(entries);
  parent.dirty = true;
  parent.shrunk = shrunk;
  parent.added = !shrunk && chunks == 1 ? added : -1;
  return true;
}

// Settles the root: a root with one child gives way to it, an overfull root
// is split under a new root.
bool settle_root(Plan& plan) {
  int index = plan.path[0];
  int added = plan.images[index].added;
  for (;;) {
    Image& root = plan.images[index];
    if (root.kind == node_interior && root.entries.size() == 1) {
      int16_t child = root.entries[0].pointer;
      root.removed = true;
      plan.freed.push_back(root.block);
      set_word(plan, child, node_parent_offset, 0, node_interior);
      plan.root = child;
      --plan.height;
      index = find_image(plan, child);
      if (index < 0) return true;
      if (plan.images[index].removed) return false;  // a damaged tree that comes back to itself
      plan.images[index].up = -1;
      continue;
    }
    if (root.kind == node_interior && root.entries.empty()) return false;
    if (fits(root)) return true;
    std::vector<int> chunks = relieve(plan, index, added);
    Image top;
    top.block = static_cast<int16_t>(-++plan.new_blocks);
    top.kind = node_interior;
    top.entries.push_back({Key(), plan.images[index].block});
    for (int c : chunks) top.entries.push_back({plan.images[c].entries[0].key, plan.images[c].block});
    int t = add_image(plan, std::move(top));
    adopt_children(plan, t, 0);
    plan.root = plan.images[t].block;
    ++plan.height;
    index = t;
    added = -1;
  }
}

// Reads the images of the search path, root first.
bool load_path(Plan& plan) {
  const KeyedFile& file = plan.file;
  Key low;
  int up = -1;
  for (int h = 0; h <= file.depth; ++h) {
    uint8_t kind = h == file.depth ? node_leaf : node_interior;
    int index = load(plan, file.path_blocks[h], low, kind, up);
    if (index < 0) return false;
    plan.path.push_back(index);
    if (h < file.depth) {
      int j = find_child(plan.images[index], file.path_blocks[h + 1]);
      if (j < 0) return false;
      low = plan.images[index].entries[j].key;
    }
    up = index;
  }
  return true;
}

// Settles the tree level by level from the leaf of the path up, after the
// leaf's entries changed.
bool settle_path(Plan& plan) {
  std::vector<int> level{plan.path.back()};
  for (size_t h = plan.path.size() - 1; h >= 1; --h) {
    if (!settle_level(plan, level)) return false;
    std::vector<int> parents;
    for (int index : level) {
      int up = plan.images[index].up;
      if (up >= 0 && std::find(parents.begin(), parents.end(), up) == parents.end()) parents.push_back(up);
    }
    level.clear();
    for (int parent : parents) {
      bool changed = false;
      if (!refresh(plan, parent, changed)) return false;
      if (changed) level.push_back(parent);
    }
    if (level.empty()) return true;
  }
  return settle_root(plan);
}

bool within_limits(Plan& plan) {
  return plan.height <= max_depth && reserve_index_blocks(plan.file, plan.new_blocks);
}

void commit(Plan& plan) {
  KeyedFile& file = plan.file;
  std::vector<int16_t> allocated(plan.new_blocks + 1, 0);
  for (int i = 1; i <= plan.new_blocks; ++i) allocated[i] = alloc_index_block(file);
  auto resolve = [&](int16_t value) { return value < 0 ? allocated[-value] : value; };
  uint8_t node[block_size];
  for (const Image& image : plan.images) {
    if (!image.dirty || image.removed) continue;
    serialize(image, node, resolve);
    journaled_write(file, PairPart::index, resolve(image.block), node);
  }
  for (const Patch& patch : plan.patches) {
    if (std::find(plan.freed.begin(), plan.freed.end(), patch.block) != plan.freed.end()) continue;
    std::memset(node, 0, block_size);
    if (read_block(file.index_handle, patch.block, node) < 0) continue;
    put_s16(node, patch.offset, resolve(patch.value));
    journaled_write(file, PairPart::index, patch.block, node);
  }
  for (int16_t block : plan.freed) free_index_block(file, block);
  if (plan.root != file.roots[plan.key_number]) set_index_root(file, plan.key_number, resolve(plan.root));
}

Plan start_plan(KeyedFile& file, int16_t key_number) {
  Plan plan(file, key_number);
  plan.last_block = index_last_block(file);
  plan.root = file.roots[key_number];
  plan.height = file.depth + 1;
  return plan;
}

// Plans the insert of `key` into the leaf of the last search, at `position`.
bool plan_insert(Plan& plan, const char* key, int16_t record, int16_t position) {
  if (!load_path(plan)) return false;
  Image& leaf = plan.images[plan.path.back()];
  leaf.entries.insert(leaf.entries.begin() + (position - 1), Entry{Key(key), record});
  leaf.dirty = true;
  leaf.added = position - 1;
  return settle_path(plan) && within_limits(plan);
}

bool valid_key(const char* key) {
  size_t length = std::strlen(key);
  return length >= 1 && length <= static_cast<size_t>(max_key_length);
}

}  // namespace

int16_t index_insert_check(KeyedFile& file, const char* key, int16_t key_number, int16_t& record) {
  if (!valid_key(key)) return -1;
  IndexSearch search;
  if (index_search(file, key, key_number, search)) {
    record = search.record;
    return 1;
  }
  if (search.damaged) return -1;
  if (node_has_room(file.node, static_cast<int>(std::strlen(key)))) return 0;
  Plan plan = start_plan(file, key_number);
  return plan_insert(plan, key, 0, search.position) ? 0 : -1;
}

int16_t index_insert(KeyedFile& file, const char* key, int16_t record, int16_t key_number) {
  if (!valid_key(key)) return -1;
  IndexSearch search;
  if (index_search(file, key, key_number, search)) return 1;
  if (search.damaged) return -1;
  if (node_has_room(file.node, static_cast<int>(std::strlen(key)))) {
    node_insert(file.node, search.position, key, record);
    journaled_write(file, PairPart::index, search.leaf, file.node);
    return 0;
  }
  Plan plan = start_plan(file, key_number);
  if (!plan_insert(plan, key, record, search.position)) return -1;
  commit(plan);
  drop_current_leaf(file);
  return 0;
}

int16_t index_delete(KeyedFile& file, const char* key, int16_t key_number, int16_t& record) {
  IndexSearch search;
  if (!index_search(file, key, key_number, search)) return search.damaged ? -1 : 0;
  Plan plan = start_plan(file, key_number);
  if (!load_path(plan)) return -1;
  Image& leaf = plan.images[plan.path.back()];
  leaf.entries.erase(leaf.entries.begin() + (search.position - 1));
  leaf.dirty = true;
  leaf.shrunk = true;
  if (!settle_path(plan) || !within_limits(plan)) return -1;
  record = search.record;
  commit(plan);
  drop_current_leaf(file);
  return 1;
}
