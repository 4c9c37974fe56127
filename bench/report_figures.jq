# The 26 report figures of one company file as a CSV row, computed by jq:
# the peer the report benchmark runs `quillmark report --format csv` against.
# The same zero guards (an empty cell where a tested operand is 0), in
# doubles, rounded to 2 decimals.
def n: tonumber? // 0;
def guard(tested; f): if any(tested[]; . == 0) then null else f end;
def cents: if type == "number" then (. * 100 | round) / 100 else . end;

(.StockPrice | n) as $price | (.Dividend | n) as $dividend
| (.SharesOutstanding | n) as $shares | (.GrossIncome | n) as $sales
| (.NetIncome | n) as $income | (.TotalAssets | n) as $assets
| (.CurrentAssets | n) as $current | (.CurrentLiabilities | n) as $liabilities
| (.StockholderEquity | n) as $equity | (.FixedAssets | n) as $fixed
| (.AccountsReceivable | n) as $receivables | (.Inventory | n) as $inventory
| (.TotalDebt | n) as $debt | (.IncomeBeforeInterestAndTaxes | n) as $ebit
| (.InterestExpense | n) as $interest
| (guard([$income, $shares]; $income / $shares) // 0) as $eps
| (guard([$equity, $shares]; $equity / $shares) // 0) as $bvps
| [.CompanyName, .Ticker, .DataDate,
   $price,
   guard([$price, $eps]; $price / $eps),
   $dividend,
   guard([$price, $shares, $sales]; $price * $shares / $sales),
   guard([$dividend, $price]; $dividend * 100 / $price),
   guard([$price, $dividend]; $price / $dividend),
   guard([$eps, $price]; $eps / $price * 100),
   guard([$price, $bvps]; $price / $bvps),
   guard([$income, $shares]; $eps),
   guard([$eps, $dividend]; $dividend * 100 / $eps),
   guard([$equity, $shares]; $bvps),
   guard([$sales, $shares]; $sales / $shares),
   guard([$income, $sales]; $income / $sales * 100),
   guard([$income, $assets]; $income / $assets * 100),
   guard([$current, $liabilities]; $current / $liabilities),
   guard([$income, $equity]; $income / $equity * 100),
   guard([$current, $inventory, $liabilities]; ($current - $inventory) / $liabilities),
   guard([$receivables, $sales]; $receivables / ($sales / 360)),
   guard([$sales, $fixed]; $sales / $fixed),
   guard([$sales, $assets]; $sales / $assets),
   guard([$price, $shares]; $price * $shares),
   guard([$bvps]; ($eps - $dividend) / $bvps * 100),
   guard([$sales, $inventory]; $sales / $inventory),
   guard([$ebit, $interest]; $ebit / $interest),
   guard([$debt, $assets]; $debt / $assets * 100),
   guard([$debt, $equity]; $debt / $equity * 100)]
| map(cents) | @csv
