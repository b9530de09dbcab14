// balance_table: plays simulated runs of the level scenes headless and prints distance, score and
// whether the finish was reached.
//
//   balance_table [--assets DIR] [--levels FILE]   the tables of docs/balance.md (Markdown)
//   balance_table --run L V E B X P [--trace]      one run: level, vehicle index, engine, boost and
//                                                  bonus levels, policy none|full|bursts; --trace
//                                                  prints the vehicle's course every 0.25 s
//   balance_table --reliability                    every level, vehicle and boost policy, with no
//                                                  upgrades, the level's reference upgrades and all
//                                                  upgrades at 100: does every run end?
//
// The reference profile of each level (the vehicle and upgrade levels a player is expected to have
// when reaching it) is the "reference" entry of the level in tools/levelgen/levels.json.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/balance/run_driver.hpp"

using run_driver::BoostPolicy;
using run_driver::RunResult;
using run_driver::RunSetup;

namespace {

// ReadLevels and Reliability brace-initialise this by position, so the order vehicle, engine,
// boost, bonus is part of the contract. A default Profile is vehicle 0 with no upgrades.
struct Profile {
  int vehicle = 0, engine = 0, boost = 0, bonus = 0;
};

// Levels carry no number of their own: the position in the vector plus one is the level number
// given to Setup, so the order of the JSON entries matters.
struct Level {
  std::string name;
  float finish = 0;
  Profile reference;
};

struct Vehicle {
  std::string title;
  int price = 0;
  int maxEngine = 0, maxBoost = 0, maxBonus = 0;
};

// Any string other than "none" and "bursts" selects Full, misspellings included; the policy name
// printed by PrintRun shows which one ran.
BoostPolicy ParsePolicy(const std::string& s) {
  if (s == "none") return BoostPolicy::None;
  if (s == "bursts") return BoostPolicy::Bursts;
  return BoostPolicy::Full;
}

// The finish position is a sum of lengths along the course: with a runup of 100, a ramp of 20, a
// gap of 50 and no finishAfterEdge entry it is 100 + 20 + 50 + 1 = 171.
std::vector<Level> ReadLevels(const std::string& path) {
  platform::Json j = platform::ReadJsonFile(path, path);
  std::vector<Level> levels;
  for (auto& l : j["levels"]) {
    Level level;
    level.name = l["name"].get<std::string>();
    // The finish gate stands just past the edge of the platform beyond the gap.
    level.finish = l["runup"].get<float>() + l["ramp"]["length"].get<float>() + l["gap"]["length"].get<float>() +
                   l.value("finishAfterEdge", 1.0f);
    auto& r = l["reference"];
    level.reference = {r["vehicle"].get<int>(), r["engine"].get<int>(), r["boost"].get<int>(), r["bonus"].get<int>()};
    levels.push_back(level);
  }
  return levels;
}

// The game's catalogue decides how many vehicles there are and in which order; the JSON only
// supplies titles, matched by index. SessionWorld's destructor resets that catalogue, so main
// calls this while the world is alive.
std::vector<Vehicle> ReadVehicles(const std::string& levelsPath) {
  platform::Json j = platform::ReadJsonFile(levelsPath, levelsPath);
  std::vector<Vehicle> vehicles;
  const C_PlayerVehicles& catalogue = C_PlayerVehicles::Instance();
  for (std::size_t i = 0; i < catalogue.vehicles.size(); ++i) {
    Vehicle v;
    // A catalogue entry beyond the end of the JSON list still gets a row, with its ownership key
    // as the title.
    v.title = i < j["vehicles"].size() ? j["vehicles"][i]["title"].get<std::string>() : catalogue.OwnershipKey(static_cast<int>(i));
    v.price = catalogue.vehicles[i].price;
    // An entry whose controller is of another type keeps 0 for its three maximum prices.
    if (const auto* car = dynamic_cast<const C_CarController*>(catalogue.vehicles[i].carController.get())) {
      v.maxEngine = car->maximumPriceForEngineUpgrade;
      v.maxBoost = car->maximumPriceForBoostUpgrade;
      v.maxBonus = car->maximumPriceForBonusUpgrade;
    }
    vehicles.push_back(v);
  }
  return vehicles;
}

// Coins for the upgrade levels from `from` to `to`, priced as the garage prices them.
int UpgradeCost(int from, int to, int maximumPrice) {
  int sum = 0;
  // The range is half open because each price belongs to the level being left: going from 2 to 5
  // adds the prices at 2, 3 and 4. When `to` is not above `from` the sum is 0, so a lower target
  // level never gives coins back.
  for (int level = from; level < to; ++level) sum += C_CarController::PriceForLevel(level, maximumPrice);
  return sum;
}

// Coins to go from one profile to the next: the vehicle (when it changes) and the upgrades, priced
// as the panel prices them while vehicle `pricedBy` is shown.
int StepCost(const Profile& from, const Profile& to, const std::vector<Vehicle>& vehicles, int pricedBy) {
  const Vehicle& v = vehicles[static_cast<std::size_t>(pricedBy)];
  // `pricedBy` affects the upgrades only; the vehicle itself is charged at its own price whichever
  // one is shown.
  int cost = to.vehicle != from.vehicle ? vehicles[static_cast<std::size_t>(to.vehicle)].price : 0;
  cost += UpgradeCost(from.engine, to.engine, v.maxEngine);
  cost += UpgradeCost(from.boost, to.boost, v.maxBoost);
  cost += UpgradeCost(from.bonus, to.bonus, v.maxBonus);
  return cost;
}

// Rounds the division up. A cost of 2500 with 1000 coins in hand and a pay of 400 gives (1500 +
// 399) / 400 = 4 runs. The max turns a negative result into 0 when the starting coins more than
// cover the cost. `pay` must be at least 1, which Tables ensures.
int Runs(int cost, int pay, int startingCoins) { return std::max(0, (cost - startingCoins + pay - 1) / pay); }

// Frame step, time-out, seed and trace stay at the RunSetup defaults, so runs built here differ
// only in level, profile and policy and can be compared.
RunSetup Setup(int level, const Profile& p, BoostPolicy policy) {
  RunSetup s;
  s.level = level;
  s.vehicle = p.vehicle;
  s.engine = p.engine;
  s.boost = p.boost;
  s.bonus = p.bonus;
  s.policy = policy;
  return s;
}

std::string Cell(const RunResult& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.0f m, %d%s", r.distance, r.score, r.completed ? " **F**" : "");
  return buf;
}

// The jump length is measured from the launch point: a jumpZ of 640 and a launchZ of 180 print
// 460.0 m. A jumpZ of 0 means the vehicle never came down to ground level, and the jump prints as
// 0.0 instead of a negative length.
void PrintRun(const RunSetup& s, const RunResult& r) {
  std::printf("level %d vehicle %d E%d B%d X%d %-10s: distance %.1f launch %.0f km/h jump %.1f m crash %d bonus %d "
              "score %d %s %s at %.1f s\n",
              s.level, s.vehicle, s.engine, s.boost, s.bonus, run_driver::Name(s.policy), r.distance, r.launchSpeed,
              r.jumpZ > 0 ? r.jumpZ - r.launchZ : 0.0f, r.crashScore, r.bonusScore, r.score,
              r.completed ? "FINISH" : "short", r.finishPage ? "page" : "NO PAGE", r.runSeconds);
}

std::string ProfileText(const Profile& p, const std::vector<Vehicle>& vehicles) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s E%d B%d X%d", vehicles[static_cast<std::size_t>(p.vehicle)].title.c_str(),
                p.engine, p.boost, p.bonus);
  return buf;
}

// The first table must run before the second, which takes its pay column from the scores kept in
// `referenceFull`. With 10 levels and 4 vehicles this plays 30 + 9 + 40 = 79 runs. The return
// value is 0 whatever the runs did.
int Tables(run_driver::SessionWorld& world, const std::vector<Level>& levels, const std::vector<Vehicle>& vehicles) {
  const BoostPolicy policies[] = {BoostPolicy::None, BoostPolicy::Full, BoostPolicy::Bursts};
  std::printf("## Reference runs\n\n");
  std::printf("Each level with its reference profile (the vehicle and the engine, boost and bonus levels a player\n"
              "is expected to have when reaching it), under the three boost policies, and the previous level's\n"
              "profile on it. Cells: distance, score (what the finish page pays); **F**: the finish was reached.\n\n");
  std::printf("| level | finish at | reference | no boost | full boost | bursts | previous profile, full boost |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  std::vector<RunResult> referenceFull(levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const Level& level = levels[i];
    std::printf("| %d %s | %.0f m | %s |", n, level.name.c_str(), level.finish,
                ProfileText(level.reference, vehicles).c_str());
    // The order of `policies` has to match the column headings printed above.
    for (BoostPolicy p : policies) {
      RunResult r = world.Play(Setup(n, level.reference, p));
      if (p == BoostPolicy::Full) referenceFull[i] = r;
      std::printf(" %s |", Cell(r).c_str());
    }
    // The first level has no predecessor, so a dash fills the cell and the row keeps its seven
    // columns.
    if (i == 0) {
      std::printf(" — |\n");
    } else {
      RunResult r = world.Play(Setup(n, levels[i - 1].reference, BoostPolicy::Full));
      std::printf(" %s |\n", Cell(r).c_str());
    }
    std::fflush(stdout);
  }

  std::printf("\n## Paying for the next level\n\n");
  std::printf("Coins to go from one level's reference profile to the next one's: the vehicle's price when it\n"
              "changes, and the upgrades. The panel prices an upgrade for the vehicle shown while the levels are\n"
              "shared, so the same levels cost less bought with the first vehicle shown: both are given. Against\n"
              "them, what a full-boost run of the level just completed pays, and the runs that takes (a fresh\n"
              "store starts with 1000 coins).\n\n");
  std::printf("| from level | to level | coins, driven vehicle's prices | runs | coins, first vehicle's prices | runs | one run pays |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  // Row i is the step from level i to level i + 1 in one-based numbers, which are entries i - 1
  // and i of the vector.
  for (std::size_t i = 1; i < levels.size(); ++i) {
    const Profile& from = levels[i - 1].reference;
    const Profile& to = levels[i].reference;
    const int driven = StepCost(from, to, vehicles, to.vehicle);
    const int cheapest = StepCost(from, to, vehicles, 0);
    // A run that scored 0 would make Runs divide by zero.
    const int pay = std::max(referenceFull[i - 1].score, 1);
    // Only the first step can draw on a fresh store's coins; later steps have to be earned in
    // full.
    const int start = i == 1 ? 1000 : 0;
    std::printf("| %zu | %zu | %d | %d | %d | %d | %d |\n", i, i + 1, driven, Runs(driven, pay, start), cheapest,
                Runs(cheapest, pay, start), pay);
  }

  std::printf("\n## Every vehicle on every level\n\n");
  std::printf("Each vehicle with the level's reference upgrade levels, full boost.\n\n| level |");
  for (const Vehicle& v : vehicles) std::printf(" %s |", v.title.c_str());
  std::printf("\n|---|");
  for (std::size_t v = 0; v < vehicles.size(); ++v) std::printf("---|");
  std::printf("\n");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    std::printf("| %d |", n);
    for (std::size_t v = 0; v < vehicles.size(); ++v) {
      Profile p = levels[i].reference;
      // Only the vehicle is replaced, so a row compares vehicles at equal upgrade levels.
      p.vehicle = static_cast<int>(v);
      std::printf(" %s |", Cell(world.Play(Setup(n, p, BoostPolicy::Full))).c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}

// A run fails here when no finish page shows before the time-out; falling short of the finish
// still counts as ending. Every combination is played, so 10 levels and 4 vehicles make 10 * 3 * 4
// * 3 = 360 runs. Only failing runs are printed, and the result becomes the exit status: 0 if none
// failed, otherwise 1.
int Reliability(run_driver::SessionWorld& world, const std::vector<Level>& levels, int vehicleCount) {
  int failures = 0;
  float longest = 0;
  int runs = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // A fresh store, the level's reference upgrades, and every upgrade at its cap.
    for (Profile upgrades : {Profile{}, levels[i].reference, Profile{0, 100, 100, 100}}) {
      for (int v = 0; v < vehicleCount; ++v) {
        for (BoostPolicy p : {BoostPolicy::None, BoostPolicy::Full, BoostPolicy::Bursts}) {
          Profile profile = upgrades;
          // This overrides the vehicle of the reference profile too, so only its upgrade levels
          // are used.
          profile.vehicle = v;
          RunSetup s = Setup(static_cast<int>(i) + 1, profile, p);
          RunResult r = world.Play(s);
          ++runs;
          // Timed-out runs are included, so after a failure this shows roughly the time-out.
          longest = std::max(longest, r.runSeconds);
          if (!r.finishPage) {
            ++failures;
            PrintRun(s, r);
          }
        }
      }
    }
  }
  std::printf("%d runs, %d without a finish page; the longest took %.1f s of game time\n", runs, failures, longest);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets = CRASHGAME_ASSETS;
  std::string levelsFile = std::string(CRASHGAME_SOURCE_DIR) + "/tools/levelgen/levels.json";
  // The paths are collected in a pass of their own because the world needs the asset root when it
  // is built; the options may therefore also follow --run or --reliability.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) assets = argv[++i];
    else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc) levelsFile = argv[++i];
  }
  run_driver::SessionWorld world(assets);
  for (int i = 1; i < argc; ++i) {
    // All six operands must be present; with fewer the condition is false and main goes on to the
    // other modes.
    if (std::strcmp(argv[i], "--run") == 0 && i + 6 < argc) {
      RunSetup s;
      s.level = std::atoi(argv[i + 1]);
      s.vehicle = std::atoi(argv[i + 2]);
      s.engine = std::atoi(argv[i + 3]);
      s.boost = std::atoi(argv[i + 4]);
      s.bonus = std::atoi(argv[i + 5]);
      s.policy = ParsePolicy(argv[i + 6]);
      // Searches the whole command line, so --trace works before or after --run.
      for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--trace") == 0) s.traceSeconds = 0.25f;
      PrintRun(s, world.Play(s));
      return 0;
    }
  }
  // Reached only without a complete --run, so a single run never needs the levels file.
  std::vector<Level> levels = ReadLevels(levelsFile);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--reliability") == 0) return Reliability(world, levels, world.vehicleCount());
  return Tables(world, levels, ReadVehicles(levelsFile));
}
