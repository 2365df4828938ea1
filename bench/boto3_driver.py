#!/usr/bin/python3
"""The boto3 side of the benchmarks: one client, the same operations on the same files."""
import argparse
import json
import os
import statistics
import sys
import time

os.environ["AWS_EC2_METADATA_DISABLED"] = "true"


def make_client(endpoint, access_key, secret_key, ca_bundle="", connections=10):
    """The boto3 client of every measurement; the runner also seeds its buckets with it."""
    import boto3
    from botocore.config import Config

    return boto3.client(
        "s3",
        endpoint_url=endpoint,
        aws_access_key_id=access_key,
        aws_secret_access_key=secret_key,
        region_name="us-east-1",
        verify=ca_bundle or True,
        config=Config(s3={"addressing_style": "path"}, max_pool_connections=connections),
    )


def timed_calls(count, call):
    samples = []
    for i in range(count):
        started = time.perf_counter()
        call(i)
        samples.append(time.perf_counter() - started)
    return statistics.median(samples)


def small(args, client):
    bucket, folder = args.bucket, args.work_dir
    source = os.path.join(folder, "small.bin")
    ops = {
        "put": lambda i: client.upload_file(source, bucket, f"b3/{i}"),
        "get": lambda i: client.download_file(bucket, f"b3/{i}", os.path.join(folder, "b3.out")),
        "copy": lambda i: client.copy_object(
            CopySource={"Bucket": bucket, "Key": f"b3/{i}"}, Bucket=bucket, Key=f"b3c/{i}"
        ),
        "delete": lambda i: client.delete_object(Bucket=bucket, Key=f"b3/{i}"),
    }
    # The order matters: each step works on the objects the step before made.
    return {op: timed_calls(args.count, ops[op]) for op in ("put", "get", "copy", "delete")}


def listing(args, client):
    started = time.perf_counter()
    keys = []
    for page in client.get_paginator("list_objects_v2").paginate(
        Bucket=args.bucket, PaginationConfig={"PageSize": 1000}
    ):
        keys.extend(item["Key"] for item in page.get("Contents", []))
    elapsed = time.perf_counter() - started
    if len(keys) != args.count:
        sys.exit(f"listed {len(keys)} keys, expected {args.count}")
    return {"list": elapsed}


def large(args, client):
    target = os.path.join(args.work_dir, "large.out")
    if args.op == "large-get":
        client.download_file(args.bucket, args.key, target)
    else:
        client.upload_file(os.path.join(args.work_dir, "large.bin"), args.bucket, args.key)
    return {}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("op", choices=["small", "list", "large-get", "large-put", "idle", "startup"])
    parser.add_argument("--endpoint", required=True)
    parser.add_argument("--access-key", required=True)
    parser.add_argument("--secret-key", required=True)
    parser.add_argument("--ca-bundle", default="")
    parser.add_argument("--bucket", default="")
    parser.add_argument("--key", default="")
    parser.add_argument("--work-dir", default=".")
    parser.add_argument("--count", type=int, default=1)
    args = parser.parse_args()

    started = time.perf_counter()
    client = make_client(args.endpoint, args.access_key, args.secret_key, args.ca_bundle)
    startup = time.perf_counter() - started
    if args.op == "startup":
        result = {"startup": startup}
    elif args.op == "idle":
        result = {}
    else:
        result = {"small": small, "list": listing, "large-get": large, "large-put": large}[args.op](
            args, client
        )
    print(json.dumps(result))


if __name__ == "__main__":
    main()
