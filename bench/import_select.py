#!/usr/bin/env python3
"""The import's selection of fiscal years, in Python, for import_bench.

Reads a companyfacts bulk archive with zipfile and json, in one process, and
writes one company file per company and fiscal year, choosing as
`quillmark import` does: annual reports' facts only, years of 335 to 395 days
marked by an annual report's sales or net income, the latest filed value of
the first tag with one (the IFRS column for a document with ifrs-full facts),
each year's money in the currency of its total assets, shares and dividend
from the year's own report (or, for a comparative-only year, the report that
gives its balance sheet's shares), total debt from the liabilities or the
total less the equity, and the currency and source of each file.

    python3 import_select.py ARCHIVE DIR
"""
import datetime
import json
import os
import sys
import zipfile

FIELDS = [  # (member, kind, over a period, us-gaap tags, ifrs-full tags)
    ("GrossIncome", "money", True,
     ["us-gaap:Revenues", "us-gaap:RevenueFromContractWithCustomerExcludingAssessedTax",
      "us-gaap:SalesRevenueNet", "us-gaap:RevenueFromContractWithCustomerIncludingAssessedTax"],
     ["ifrs-full:Revenue"]),
    ("NetIncome", "money", True, ["us-gaap:NetIncomeLoss", "us-gaap:ProfitLoss"],
     ["ifrs-full:ProfitLoss", "ifrs-full:ProfitLossAttributableToOwnersOfParent"]),
    ("TotalAssets", "money", False, ["us-gaap:Assets"], ["ifrs-full:Assets"]),
    ("CurrentAssets", "money", False, ["us-gaap:AssetsCurrent"], ["ifrs-full:CurrentAssets"]),
    ("CurrentLiabilities", "money", False, ["us-gaap:LiabilitiesCurrent"],
     ["ifrs-full:CurrentLiabilities"]),
    ("StockholderEquity", "money", False,
     ["us-gaap:StockholdersEquity",
      "us-gaap:StockholdersEquityIncludingPortionAttributableToNoncontrollingInterest"],
     ["ifrs-full:Equity", "ifrs-full:EquityAttributableToOwnersOfParent"]),
    ("FixedAssets", "money", False, ["us-gaap:PropertyPlantAndEquipmentNet"],
     ["ifrs-full:PropertyPlantAndEquipment"]),
    ("AccountsReceivable", "money", False,
     ["us-gaap:AccountsReceivableNetCurrent", "us-gaap:ReceivablesNetCurrent"],
     ["ifrs-full:TradeAndOtherCurrentReceivables", "ifrs-full:CurrentTradeReceivables"]),
    ("Inventory", "money", False, ["us-gaap:InventoryNet"], ["ifrs-full:Inventories"]),
    ("TotalDebt", "money", False, ["us-gaap:Liabilities"], ["ifrs-full:Liabilities"]),
    ("IncomeBeforeInterestAndTaxes", "money", True, ["us-gaap:OperatingIncomeLoss"],
     ["ifrs-full:ProfitLossFromOperatingActivities"]),
    ("InterestExpense", "money", True,
     ["us-gaap:InterestExpense", "us-gaap:InterestExpenseDebt", "us-gaap:InterestAndDebtExpense",
      "us-gaap:InterestExpenseNonoperating"],
     ["ifrs-full:FinanceCosts", "ifrs-full:InterestExpense"]),
    ("PreferredStockObligation", "money", False,
     ["us-gaap:PreferredStockValue", "us-gaap:PreferredStockValueOutstanding"], []),
]
DIVIDEND = ["us-gaap:CommonStockDividendsPerShareDeclared",
            "us-gaap:CommonStockDividendsPerShareCashPaid"]
COVER = "dei:EntityCommonStockSharesOutstanding"
BALANCE = "us-gaap:CommonStockSharesOutstanding"
ORDER = ["CompanyName", "Ticker", "DataDate", "StockPrice", "Dividend", "SharesOutstanding",
         "GrossIncome", "NetIncome", "TotalAssets", "CurrentAssets", "CurrentLiabilities",
         "StockholderEquity", "FixedAssets", "AccountsReceivable", "Inventory", "TotalDebt",
         "IncomeBeforeInterestAndTaxes", "InterestExpense", "PreferredStockObligation"]
ANNUAL = {"10-K", "10-K/A", "20-F", "20-F/A", "40-F", "40-F/A"}


def day(text):
    return datetime.date.fromisoformat(text).toordinal()


def is_currency(unit):
    return len(unit) == 3 and unit.isupper()


def select(document):
    ifrs = "ifrs-full" in document["facts"]
    index = {}  # tag -> [(unit, fact)] of annual reports
    reports = {}  # accn -> [own end, filed, form]
    for taxonomy, tags in document["facts"].items():
        for name, tag in tags.items():
            for unit, facts in tag.get("units", {}).items():
                for fact in facts:
                    if fact["form"] not in ANNUAL:
                        continue
                    index.setdefault(taxonomy + ":" + name, []).append((unit, fact))
                    report = reports.setdefault(fact["accn"], ["", fact["filed"], fact["form"]])
                    if taxonomy + ":" + name != COVER:
                        report[0] = max(report[0], fact["end"])
                    report[1] = min(report[1], fact["filed"])

    def column(field):
        return field[4] if ifrs else field[3]

    def latest(tag, unit, start, end, accn=None):
        best = None
        for fact_unit, fact in index.get(tag, []):
            if fact_unit == unit and fact["end"] == end and fact.get("start") == start and \
                    (accn is None or fact["accn"] == accn) and \
                    (best is None or fact["filed"] >= best["filed"]):
                best = fact
        return best

    counts = {}
    for field in FIELDS:
        for tag in column(field):
            for unit, _ in index.get(tag, []):
                if is_currency(unit):
                    counts[unit] = counts.get(unit, 0) + 1
    by_use = sorted(counts, key=lambda unit: -counts[unit])

    periods = {}
    for tag in column(FIELDS[0]) + column(FIELDS[1]):
        for _, fact in index.get(tag, []):
            if "start" not in fact or not 335 <= day(fact["end"]) - day(fact["start"]) <= 395:
                continue
            key = (fact["end"], fact["start"])
            if key not in periods or fact["filed"] > periods[key][0]:
                periods[key] = (fact["filed"], fact["accn"])
    by_end = {}
    for (end, start), period in periods.items():
        if end not in by_end or period[0] > by_end[end][1][0]:
            by_end[end] = (start, period)

    years = []
    ends = sorted(by_end)
    for at, end in enumerate(ends):
        if at + 1 < len(ends) and ends[at + 1][:4] == end[:4]:
            continue
        start, period = by_end[end]
        units = set()
        for field_at, over in ((2, None), (0, start), (1, start)):
            for tag in column(FIELDS[field_at]):
                units |= {u for u, f in index.get(tag, []) if is_currency(u) and f["end"] == end
                          and f.get("start") == over}
            if units:
                break
        currency = next((c for c in by_use if not units or c in units), "USD")
        texts = {name: "" for name in ORDER}
        tags = {}
        for member, kind, over, *_ in FIELDS:
            for tag in column((member, kind, over) + tuple(_)):
                fact = latest(tag, currency, start if over else None, end)
                if fact is not None:
                    texts[member], tags[member] = str(fact["val"]), tag
                    break
        owns = sorted((r[1], a) for a, r in reports.items() if r[0] == end)
        own = owns[0][1] if owns else None
        next_end = ends[at + 1] if at + 1 < len(ends) else "9999-12-31"
        basis = None
        if own:
            basis = own
            cover = [f for u, f in index.get(COVER, []) if u == "shares" and f["accn"] == own
                     and f["end"] < next_end]
            if cover:
                last = max(f["end"] for f in cover)
                texts["SharesOutstanding"] = str(sum(f["val"] for f in cover if f["end"] == last))
                tags["SharesOutstanding"] = COVER
            else:
                fact = latest(BALANCE, "shares", None, end, own)
                if fact:
                    texts["SharesOutstanding"], tags["SharesOutstanding"] = str(fact["val"]), BALANCE
        else:
            fact = latest(BALANCE, "shares", None, end)
            if fact:
                basis = fact["accn"]
                texts["SharesOutstanding"], tags["SharesOutstanding"] = str(fact["val"]), BALANCE
        if basis:
            for tag in DIVIDEND:
                fact = latest(tag, currency + "/shares", start, end, basis)
                if fact is not None:
                    texts["Dividend"], tags["Dividend"] = str(fact["val"]), tag
                    break
        if not texts["TotalDebt"] and not ifrs:
            total = latest("us-gaap:LiabilitiesAndStockholdersEquity", currency, None, end)
            equity = latest("us-gaap:StockholdersEquity", currency, None, end)
            if total and equity:
                texts["TotalDebt"] = str(total["val"] - equity["val"])
                tags["TotalDebt"] = "us-gaap:LiabilitiesAndStockholdersEquity less " \
                                    "us-gaap:StockholdersEquity"
        if not any(texts[m] for m in ("GrossIncome", "NetIncome", "TotalAssets", "StockholderEquity")):
            continue
        texts["CompanyName"] = document.get("entityName", "")[:20].rstrip()
        texts["DataDate"] = end[5:7] + "/" + end[8:10] + "/" + end[2:4]
        used = own or basis or period[1]
        source = {"CIK": int(document["cik"]), "Accession": used, "Form": reports[used][2],
                  "Filed": reports[used][1],
                  "Tags": {m: tags[m] for m in ORDER if m in tags}}
        years.append((int(end[:4]), texts, currency, source))
    return years


def main():
    archive, out = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(archive) as bulk:
        for info in bulk.infolist():
            document = json.loads(bulk.read(info))
            cik = "CIK%010d" % int(document["cik"])
            for year, texts, currency, source in select(document):
                record = {"Format": "Quillmark company file", "Version": 1}
                record.update(texts)
                record["Currency"] = currency
                record["Source"] = source
                with open(os.path.join(out, "%s-%d.qmk" % (cik, year)), "w") as file:
                    file.write(json.dumps(record, indent=2) + "\n")


if __name__ == "__main__":
    main()
